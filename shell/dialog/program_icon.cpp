/*
 * Paints five small pictures with QPainter in the coordinates of a 32 by 32 grid and hands them
 * out as pixmaps or as an icon. DrawProgramIcon prepares a transparent pixmap, antialiasing and
 * the scale, then picks one picture function by kind. Each of those lays the rounded background
 * first and paints its shapes over it, so the order of the calls decides what covers what.
 * MakeProgramIcon draws the picture anew for both sizes instead of shrinking one pixmap.
 */
#include "shell/dialog/program_icon.h"

#include <array>

#include <QPainter>
#include <QPainterPath>

namespace shell {

namespace {

// Every icon is drawn on a 32 × 32 grid and scaled to the size asked for.
constexpr double kGrid = 32.0;

void DrawBackground(QPainter& painter, QColor top, QColor bottom) {
  QLinearGradient gradient(0, 0, 0, kGrid);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.setPen(QPen(bottom.darker(160), 1.2));
  painter.setBrush(gradient);
  // Inset by 1 unit on each side: half of the 1.2 wide outline falls outside the rectangle, and
  // 0.6 still fits within the grid.
  painter.drawRoundedRect(QRectF(1, 1, kGrid - 2, kGrid - 2), 5, 5);
}

// A small picture of 4 × 4 coloured cells: a frame turned into a palette.
void DrawPicture(QPainter& painter) {
  DrawBackground(painter, QColor(255, 214, 120), QColor(222, 120, 40));
  constexpr std::array<QRgb, 16> kCells = {
      0xff1d3557, 0xff457b9d, 0xffa8dadc, 0xfff1faee, 0xff457b9d, 0xffe63946, 0xfff4a261, 0xffa8dadc,
      0xff2a9d8f, 0xfff4a261, 0xffe9c46a, 0xff457b9d, 0xff264653, 0xff2a9d8f, 0xff457b9d, 0xff1d3557,
  };
  painter.setPen(Qt::NoPen);
  for (int i = 0; i < 16; ++i) {
    painter.setBrush(QColor::fromRgb(kCells[i]));
    // Cell i goes to column i % 4 and row i / 4: cell 6 is in column 2, row 1, so its corner is at
    // (16, 11).
    painter.drawRect(QRectF(6 + (i % 4) * 5, 6 + (i / 4) * 5, 5, 5));
  }
  painter.setPen(QPen(QColor(90, 40, 10), 1.2));
  // Without a brush the frame leaves the cells visible; its side of 20 is four cells of 5.
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(6, 6, 20, 20));
}

// A strip of film with sprocket holes and two frames.
void DrawFilmReel(QPainter& painter) {
  DrawBackground(painter, QColor(160, 200, 255), QColor(50, 90, 190));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(30, 30, 36));
  painter.drawRect(QRectF(5, 4, 22, 24));
  painter.setBrush(QColor(235, 235, 235));
  for (int i = 0; i < 5; ++i) {
    // Holes stand 4.5 apart: the fifth runs from 23.5 to 26, inside the strip, which ends at 28.
    painter.drawRect(QRectF(6.5, 5.5 + i * 4.5, 2.5, 2.5));
    painter.drawRect(QRectF(23, 5.5 + i * 4.5, 2.5, 2.5));
  }
  painter.setBrush(QColor(255, 200, 80));
  painter.drawRect(QRectF(10.5, 6, 11, 9));
  painter.setBrush(QColor(120, 210, 140));
  painter.drawRect(QRectF(10.5, 17, 11, 9));
}

// A sound wave over a dark panel.
void DrawSoundWave(QPainter& painter) {
  DrawBackground(painter, QColor(150, 235, 170), QColor(30, 140, 80));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 50, 35));
  painter.drawRoundedRect(QRectF(4, 8, 24, 16), 3, 3);
  QPainterPath wave;
  wave.moveTo(5, 16);
  constexpr std::array<double, 9> kHeights = {-3, 5, -6, 7, -7, 6, -4, 3, 0};
  for (size_t i = 0; i < kHeights.size(); ++i) {
    const double x = 5 + 2.5 * (i + 1);
    // Each arc returns to the centre line y = 16. Its control point lies halfway, and a quadratic
    // curve rises only half as far as that point: height -6 peaks at y = 13. Nine steps of 2.5
    // lead from x = 5 to 27.5.
    wave.quadTo(x - 1.25, 16 + kHeights[i], x, 16);
  }
  painter.setPen(QPen(QColor(120, 255, 160), 1.6, Qt::SolidLine, Qt::RoundCap));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(wave);
}

// A block cut in pieces along dashed lines.
void DrawScissors(QPainter& painter) {
  DrawBackground(painter, QColor(230, 180, 255), QColor(120, 50, 170));
  painter.setPen(QPen(QColor(60, 20, 90), 1.0));
  constexpr std::array<QRgb, 3> kPieces = {0xfffff3b0, 0xffffd6a5, 0xffcaffbf};
  for (int i = 0; i < 3; ++i) {
    painter.setBrush(QColor::fromRgb(kPieces[i]));
    // Pieces 6.5 wide at a step of 8 leave gaps of 1.5, from 11.5 to 13 and from 19.5 to 21; the
    // dashed lines at 12.2 and 20.2 run through them.
    painter.drawRect(QRectF(5 + i * 8, 9 + (i % 2) * 2, 6.5, 14));
  }
  painter.setPen(QPen(QColor(255, 255, 255), 1.2, Qt::DashLine));
  painter.drawLine(QPointF(12.2, 5), QPointF(12.2, 27));
  painter.drawLine(QPointF(20.2, 5), QPointF(20.2, 27));
}

// A play sign on a small dark screen.
void DrawPlayer(QPainter& painter) {
  DrawBackground(painter, QColor(255, 170, 170), QColor(200, 60, 75));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(30, 30, 36));
  painter.drawRoundedRect(QRectF(4, 6, 24, 20), 2, 2);
  QPainterPath play;
  play.moveTo(12, 10);
  play.lineTo(21, 16);
  play.lineTo(12, 22);
  play.closeSubpath();
  painter.setBrush(QColor(255, 210, 90));
  painter.drawPath(play);
}

}  // namespace

QPixmap DrawProgramIcon(IconKind kind, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap's content is undefined; the corners outside the rounded background must be
  // see-through.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / kGrid, size / kGrid);
  switch (kind) {
    case IconKind::kPicture: DrawPicture(painter); break;
    case IconKind::kFilmReel: DrawFilmReel(painter); break;
    case IconKind::kSoundWave: DrawSoundWave(painter); break;
    case IconKind::kScissors: DrawScissors(painter); break;
    case IconKind::kPlayer: DrawPlayer(painter); break;
  }
  return pixmap;
}

QIcon MakeProgramIcon(IconKind kind) {
  QIcon icon;
  icon.addPixmap(DrawProgramIcon(kind, kLargeIconSize));
  icon.addPixmap(DrawProgramIcon(kind, kSmallIconSize));
  return icon;
}

}  // namespace shell
