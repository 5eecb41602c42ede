#include "shell/dialog/icon_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace shell {

namespace {

// Every icon is drawn on a 32 × 32 grid and scaled to the size asked for.
constexpr int kGrid = 32;
constexpr uint32_t kOpaque = 0xff000000;

class Canvas {
 public:
  explicit Canvas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size, 0) {}
  // Fills grid cells [x0, x1) × [y0, y1) with an opaque colour.
  void Fill(double x0, double y0, double x1, double y1, uint32_t rgb) {
    const double scale = static_cast<double>(size_) / kGrid;
    const int left = std::clamp(static_cast<int>(std::lround(x0 * scale)), 0, size_);
    const int right = std::clamp(static_cast<int>(std::lround(x1 * scale)), 0, size_);
    const int top = std::clamp(static_cast<int>(std::lround(y0 * scale)), 0, size_);
    const int bottom = std::clamp(static_cast<int>(std::lround(y1 * scale)), 0, size_);
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) pixels_[static_cast<size_t>(y) * size_ + x] = kOpaque | rgb;
    }
  }
  std::vector<uint32_t> Pixels() const { return pixels_; }

 private:
  int size_;
  std::vector<uint32_t> pixels_;
};

// A square panel with a darker rim.
void DrawBackground(Canvas& canvas, uint32_t rim, uint32_t face) {
  canvas.Fill(1, 1, 31, 31, rim);
  canvas.Fill(2, 2, 30, 30, face);
}

// A small picture of 4 × 4 coloured cells: a frame turned into a palette.
void DrawPicture(Canvas& canvas) {
  DrawBackground(canvas, 0x8a4a16, 0xf0a850);
  constexpr std::array<uint32_t, 16> kCells = {
      0x1d3557, 0x457b9d, 0xa8dadc, 0xf1faee, 0x457b9d, 0xe63946, 0xf4a261, 0xa8dadc,
      0x2a9d8f, 0xf4a261, 0xe9c46a, 0x457b9d, 0x264653, 0x2a9d8f, 0x457b9d, 0x1d3557,
  };
  canvas.Fill(5, 5, 27, 27, 0x5a280a);
  for (int i = 0; i < 16; ++i) {
    const double x = 6 + (i % 4) * 5;
    const double y = 6 + (i / 4) * 5;
    canvas.Fill(x, y, x + 5, y + 5, kCells[i]);
  }
}

// A strip of film with sprocket holes and two frames.
void DrawFilmReel(Canvas& canvas) {
  DrawBackground(canvas, 0x2a4c9e, 0x78a8f0);
  canvas.Fill(5, 4, 27, 28, 0x1e1e24);
  for (int i = 0; i < 5; ++i) {
    canvas.Fill(6.5, 5.5 + i * 4.5, 9, 8 + i * 4.5, 0xebebeb);
    canvas.Fill(23, 5.5 + i * 4.5, 25.5, 8 + i * 4.5, 0xebebeb);
  }
  canvas.Fill(10.5, 6, 21.5, 15, 0xffc850);
  canvas.Fill(10.5, 17, 21.5, 26, 0x78d28c);
}

// A sound wave over a dark panel.
void DrawSoundWave(Canvas& canvas) {
  DrawBackground(canvas, 0x1e8c50, 0x96ebaa);
  canvas.Fill(4, 8, 28, 24, 0x143223);
  constexpr std::array<int, 9> kHeights = {3, 5, 6, 7, 7, 6, 4, 3, 1};
  for (size_t i = 0; i < kHeights.size(); ++i) {
    const double x = 5.5 + 2.5 * i;
    canvas.Fill(x, 16 - kHeights[i], x + 1.5, 16 + kHeights[i], 0x78ffa0);
  }
}

// A block cut in pieces along dashed lines.
void DrawScissors(Canvas& canvas) {
  DrawBackground(canvas, 0x5a2a80, 0xd2a0f5);
  constexpr std::array<uint32_t, 3> kPieces = {0xfff3b0, 0xffd6a5, 0xcaffbf};
  for (int i = 0; i < 3; ++i) {
    const double x = 5 + i * 8;
    const double y = 9 + (i % 2) * 2;
    canvas.Fill(x, y, x + 6.5, y + 14, 0x3c145a);
    canvas.Fill(x + 1, y + 1, x + 5.5, y + 13, kPieces[i]);
  }
  for (int dash = 0; dash < 6; ++dash) {
    canvas.Fill(12, 5 + dash * 4, 13, 7 + dash * 4, 0xffffff);
    canvas.Fill(20, 5 + dash * 4, 21, 7 + dash * 4, 0xffffff);
  }
}

// A play sign on a small dark screen.
void DrawPlayer(Canvas& canvas) {
  DrawBackground(canvas, 0x8c2432, 0xf08c8c);
  canvas.Fill(4, 6, 28, 26, 0x1e1e24);
  constexpr int kRows = 12;
  for (int row = 0; row < kRows; ++row) {
    const int reach = row < kRows / 2 ? row + 1 : kRows - row;  // widest in the middle
    canvas.Fill(12, 10 + row, 12 + reach * 1.5, 11 + row, 0xffd25a);
  }
}

}  // namespace

std::vector<uint32_t> DrawIconPixels(IconKind kind, int size) {
  Canvas canvas(size);
  switch (kind) {
    case IconKind::kPicture: DrawPicture(canvas); break;
    case IconKind::kFilmReel: DrawFilmReel(canvas); break;
    case IconKind::kSoundWave: DrawSoundWave(canvas); break;
    case IconKind::kScissors: DrawScissors(canvas); break;
    case IconKind::kPlayer: DrawPlayer(canvas); break;
  }
  return canvas.Pixels();
}

}  // namespace shell
