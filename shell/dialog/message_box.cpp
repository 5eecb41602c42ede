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

}  // namespace

int MessageBoxWidthForCaption(const QMessageBox& box, const QString& caption) {
  const int caption_width = QFontMetrics(box.font()).horizontalAdvance(caption);
  return caption_width * kCaptionFontAllowancePercent / kPercent + kTitleBarExtraPixels;
}

void PrepareProgramMessageBox(QMessageBox& box, const QString& caption, const QString& text, MessageIcon icon) {
  box.setIcon(icon == MessageIcon::kWarning ? QMessageBox::Warning : QMessageBox::NoIcon);
  box.setWindowTitle(caption);
  box.setText(text);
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
