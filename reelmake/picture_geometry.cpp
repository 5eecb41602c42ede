/*
 * Reads the size and fit options and works out the picture size and crop for a frame. The
 * functions that can fail return an empty string on success, otherwise a message. The choice rests
 * on comparing two shapes, each width over height: the frame as shown, pixel shape included, and
 * the screen's 256 / 212, about 1.208. Cover fixes the picture and trims the frame; contain keeps
 * the frame and shrinks the picture.
 */
#include "reelmake/picture_geometry.h"

#include <algorithm>
#include <cmath>

#include "shell/command_line_text.h"
#include "shell/message_language.h"

namespace reelmake {
namespace {

// Five digits end at 99999, so the sum in ReadSide cannot overflow an int.
constexpr int kMostDigits = 5;

// value may hold part of a number when this returns false, so callers pass a local.
bool ReadSide(std::string_view digits, int& value) {
  if (digits.empty() || digits.size() > kMostDigits) return false;
  value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// The shape of the frame as shown: width over height.
double ShownShape(int frame_width, int frame_height, PixelShape shape) {
  return static_cast<double>(frame_width) * shape.num / (static_cast<double>(frame_height) * shape.den);
}

}  // namespace

// ReadPictureSize's texts are the dialog's (the command line says its own);
// the others reach the user through reelmake's run, in the command line's
// language as its other messages.
std::string ReadPictureSize(std::string_view text, int& width, int& height) {
  const shell::MessageLanguage language = shell::DialogLanguage();
  const size_t x = text.find_first_of("xX");
  // Read into locals so that width and height keep their old values on an error.
  int w = 0, h = 0;
  // The text is split at the first x; a second one, as in 256x144x2, lands in the height and fails
  // as a non-digit.
  if (x == std::string_view::npos || !ReadSide(text.substr(0, x), w) || !ReadSide(text.substr(x + 1), h)) {
    return shell::TextIn(language, "--size には 幅x高さ を指定して下さい（例 256x144）");
  }
  if (w < kSmallestSide || w > kLargestWidth || w % kWidthStep != 0) {
    return shell::TextIn(language, "--size: 横幅は %s の倍数で %s〜%s にして下さい",
                         {std::to_string(kWidthStep), std::to_string(kSmallestSide), std::to_string(kLargestWidth)});
  }
  if (h < kSmallestSide || h > kLargestHeight) {
    return shell::TextIn(language, "--size: 縦幅は %s〜%s にして下さい",
                         {std::to_string(kSmallestSide), std::to_string(kLargestHeight)});
  }
  width = w;
  height = h;
  return {};
}

std::string ReadFit(std::string_view text, Fit& fit) {
  if (text == "contain") fit = Fit::kContain;
  else if (text == "cover") fit = Fit::kCover;
  else if (text == "stretch") fit = Fit::kStretch;
  else return shell::TextIn(shell::CommandLineLanguage(), "--fit には contain、cover、stretch のどれかを指定して下さい");
  return {};
}

std::string ChoosePictureGeometry(int frame_width, int frame_height, PixelShape shape, Fit fit, int forced_width,
                                  int forced_height, PictureGeometry& geometry) {
  if (frame_width <= 0 || frame_height <= 0) return shell::TextIn(shell::CommandLineLanguage(), "動画に画の大きさがありません");
  if (shape.num <= 0 || shape.den <= 0) shape = PixelShape{};
  // The crop starts as the whole frame, and only cover narrows it.
  geometry = PictureGeometry{0, 0, 0, 0, frame_width, frame_height};
  const double shown = ShownShape(frame_width, frame_height, shape);
  const double box = static_cast<double>(kLargestWidth) / kLargestHeight;
  switch (fit) {
    case Fit::kForced:
      geometry.width = forced_width;
      geometry.height = forced_height;
      return {};
    case Fit::kStretch:
      geometry.width = kLargestWidth;
      geometry.height = kLargestHeight;
      return {};
    case Fit::kCover: {
      geometry.width = kLargestWidth;
      geometry.height = kLargestHeight;
      // For 1920 x 1080, shown is 1.778, so 1920 * 1.208 / 1.778 keeps 1304 columns and cuts 308
      // on the left.
      if (shown > box) {
        // Wider than the screen: keep the height, cut the sides.
        const int keep = static_cast<int>(std::lround(frame_width * box / shown));
        geometry.crop_width = std::clamp(keep, 1, frame_width);
        geometry.crop_left = (frame_width - geometry.crop_width) / 2;
      } else {
        const int keep = static_cast<int>(std::lround(frame_height * shown / box));
        geometry.crop_height = std::clamp(keep, 1, frame_height);
        geometry.crop_top = (frame_height - geometry.crop_height) / 2;
      }
      return {};
    }
    case Fit::kContain:
      break;
  }
  if (shown >= box) {
    geometry.width = kLargestWidth;
    geometry.height = std::min(kLargestHeight, static_cast<int>(std::lround(kLargestWidth / shown)));
  } else {
    geometry.height = kLargestHeight;
    // Rounds to the nearest step, not down: 1080 x 1920 gives 119.25, which is 29.8 steps, so 30 *
    // 4 = 120.
    const int width = static_cast<int>(std::lround(kLargestHeight * shown / kWidthStep)) * kWidthStep;
    geometry.width = std::min(kLargestWidth, width);
  }
  // Only contain gets here. A 4000 x 100 frame would be 256 / 40 = 6 lines high; very narrow
  // frames fail on the width in the same way.
  if (geometry.width < kSmallestSide || geometry.height < kSmallestSide) {
    return shell::TextIn(shell::CommandLineLanguage(),
                         "動画の形（%s x %s）では 256 x 212 に収めると一辺が %s ピクセル未満になります。--fit cover、--fit stretch か --size にして下さい",
                         {std::to_string(frame_width), std::to_string(frame_height), std::to_string(kSmallestSide)});
  }
  return {};
}

}  // namespace reelmake
