#include "shell/dialog/message_box.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace shell {

namespace {

// Room a title bar takes beside its caption: the window's icon and the close
// button on either side with their margins, as window managers draw them.
constexpr int kTitleBarExtraPixels = 96;
// Caption fonts are often bold and larger than the box's text: a safety share.
constexpr int kCaptionFontAllowancePercent = 130;
constexpr int kPercent = 100;
// What stands between the columns: a name never touches its value.
constexpr auto kColumnGap = "&nbsp;&nbsp;&nbsp;";

}  // namespace

MessageLayout MessageLayoutFor(const DialogSpec& spec, MessageIcon icon) {
  return spec.result_in_columns && icon == MessageIcon::kNone ? MessageLayout::kColumns : MessageLayout::kText;
}

QString ColumnsAsTable(const QString& text) {
  QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\">");
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const qsizetype gap = line.indexOf(QStringLiteral("  "));
    if (gap > 0) {
      qsizetype value = gap;
      while (value < line.size() && line[value] == QLatin1Char(' ')) ++value;
      html += QStringLiteral("<tr><td style=\"white-space:pre\">") + line.left(gap).toHtmlEscaped() +
              QLatin1String(kColumnGap) + QStringLiteral("</td><td>") + line.mid(value).toHtmlEscaped() +
              QStringLiteral("</td></tr>");
    } else {
      html += QStringLiteral("<tr><td colspan=\"2\">") +
              (line.isEmpty() ? QStringLiteral("&nbsp;") : line.toHtmlEscaped()) + QStringLiteral("</td></tr>");
    }
  }
  return html + QStringLiteral("</table>");
}

int MessageBoxWidthForCaption(const QMessageBox& box, const QString& caption) {
  const int caption_width = QFontMetrics(box.font()).horizontalAdvance(caption);
  return caption_width * kCaptionFontAllowancePercent / kPercent + kTitleBarExtraPixels;
}

void PrepareProgramMessageBox(QMessageBox& box, const QString& caption, const QString& text, MessageIcon icon,
                              MessageLayout layout) {
  box.setIcon(icon == MessageIcon::kWarning ? QMessageBox::Warning : QMessageBox::NoIcon);
  box.setWindowTitle(caption);
  if (layout == MessageLayout::kColumns) {
    box.setTextFormat(Qt::RichText);
    box.setText(ColumnsAsTable(text));
  } else {
    box.setText(text);
  }
  box.setStandardButtons(QMessageBox::Ok);
  // The box sizes itself from its layout: a spacer across the bottom row
  // keeps it wide enough for its caption.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(new QSpacerItem(MessageBoxWidthForCaption(box, caption), 0, QSizePolicy::Minimum,
                                  QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

}  // namespace shell
