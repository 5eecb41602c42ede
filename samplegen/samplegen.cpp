/*
 * Computes pictures and sound from formulas alone and keeps no state between calls. SamplePicture
 * returns a top-down buffer of colours, which EncodeBmp can turn into bitmap bytes; SampleWave
 * builds its sound file independently. Both encoders get a blank file from the format helpers and
 * fill in the samples behind its header, so the sizes they ask for must match what their loops
 * write.
 */
#include "samplegen/samplegen.h"

#include "format/bmp.h"
#include "format/wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace samplegen {
namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = v & 0xFF;
  out[at + 1] = (v >> 8) & 0xFF;
}

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352d;
  x ^= x >> 15;
  x *= 0x846ca68b;
  x ^= x >> 16;
  return x;
}

// The limits come before the cast because converting an out-of-range double to a byte is
// undefined; the fraction is dropped, so 254.9 gives 254.
uint8_t Clamp(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); }

}  // namespace

std::vector<uint8_t> EncodeBmp(int w, int h, const std::vector<Rgb>& pixels) {
  const int stride = format::BmpStride(w);
  std::vector<uint8_t> out = format::BlankBmp(w, h);
  for (int y = 0; y < h; ++y) {
    // Picture row 0 goes to the last row of the file: with h = 4 it lands in row 3. Padding at a
    // row's end stays as BlankBmp left it.
    uint8_t* row = out.data() + format::kBmpHeaderBytes + static_cast<size_t>(h - 1 - y) * stride;
    for (int x = 0; x < w; ++x) {
      const Rgb& p = pixels[static_cast<size_t>(y) * w + x];
      row[3 * x] = p.b;
      row[3 * x + 1] = p.g;
      row[3 * x + 2] = p.r;
    }
  }
  return out;
}

std::vector<Rgb> SamplePicture(int frame, int w, int h) {
  std::vector<Rgb> pixels(static_cast<size_t>(w) * h);
  const double t = frame / 30.0;
  // A scene change every 90 frames: another sky and another set of colours.
  const int scene = frame / 90;
  const double hue = scene * 1.7;
  const double ball_x = w * (0.5 + 0.38 * std::sin(t * 1.3));
  const double ball_y = h * (0.5 + 0.30 * std::cos(t * 1.7));
  const double ball_r = std::min(w, h) * 0.16;
  // The box is 36 wide and its left edge runs from -40 to w + 20, so it jumps back while out of
  // sight. At w = 320 a pass takes 380 / 40 = 9.5 seconds.
  const double box_x = std::fmod(t * 40.0, w + 60.0) - 40.0;
  const double box_y = h * 0.62;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double fx = static_cast<double>(x) / w, fy = static_cast<double>(y) / h;
      double r = 60 + 120 * fy + 50 * std::sin(hue + fx * 3.0 + t * 0.4);
      double g = 40 + 90 * fx + 40 * std::sin(hue * 2 + fy * 4.0 - t * 0.3);
      double b = 150 - 90 * fy + 60 * std::cos(hue + fx * 2.0 + t * 0.2);
      // Hills along the bottom.
      double hill = h * (0.78 + 0.06 * std::sin(fx * 9.0 + hue));
      // The layers are painted in order and the later one wins: sky, hills, ball, box.
      if (y > hill) {
        r = 40 + 30 * std::sin(fx * 20.0);
        g = 110 + 40 * fy;
        b = 50;
      }
      double dx = x - ball_x, dy = y - ball_y;
      double d = std::sqrt(dx * dx + dy * dy);
      if (d < ball_r) {  // a shaded ball
        double shade = 1.0 - d / ball_r * 0.7;
        r = 230 * shade;
        g = (120 + 60 * std::sin(hue)) * shade;
        b = 60 * shade;
      }
      if (x >= box_x && x < box_x + 36 && y >= box_y && y < box_y + 24) {
        r = 30;
        g = 60 + (x - box_x) * 4;
        b = 200;
      }
      // Grain fixed to the picture (like a texture), new with each scene.
      double grain = static_cast<int>(Hash(static_cast<uint32_t>((scene * 977 + y) * 4099 + x)) % 9) - 4;
      // Hash % 9 less 4 gives -4 to 4, the same shift for all three channels.
      pixels[static_cast<size_t>(y) * w + x] = {Clamp(r + grain), Clamp(g + grain), Clamp(b + grain)};
    }
  }
  return pixels;
}

std::vector<uint8_t> SampleWave(int64_t frames, int channels, int bits, int rate) {
  const int frame_size = channels * bits / 8;
  const int64_t data = frames * frame_size;
  std::vector<uint8_t> out = format::BlankWave(data, channels, bits, rate);
  size_t at = format::kWaveHeaderBytes;
  for (int64_t i = 0; i < frames; ++i) {
    double s = static_cast<double>(i) / rate;
    double beat = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 2.0 * s);
    for (int c = 0; c < channels; ++c) {
      double v = beat * std::sin(2 * std::numbers::pi * (220.0 + 110.0 * c + 40.0 * std::sin(s)) * s);
      // beat lies between 0.2 and 1, so v stays within -1 to 1. Eight-bit samples are unsigned
      // around 128 and run from 28 to 228; 16-bit ones are signed and reach 26000, inside the
      // int16_t range.
      if (bits == 8) {
        out[at++] = static_cast<uint8_t>(std::lround(128 + 100 * v));
      } else {
        auto sample = static_cast<int16_t>(std::lround(26000 * v));
        Put16(out, at, static_cast<uint16_t>(sample));
        at += 2;
      }
    }
  }
  return out;
}

}  // namespace samplegen
