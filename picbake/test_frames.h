// Small frames for the tests: BMP files made with the sample generator's
// encoder, variants of their headers, and a FrameStore held in memory.
#pragma once

#include <algorithm>  // before shell/test_folder.h, which sorts
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "picbake/bmp_frame.h"
#include "samplegen/samplegen.h"

namespace picbake::testing {

using Bytes = std::vector<uint8_t>;

inline void PutU32(Bytes& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A w × h bitmap whose pixel (x, y), y = 0 the top row, is colour(x, y).
inline Bytes Bitmap(int w, int h, const std::function<samplegen::Rgb(int, int)>& colour) {
  std::vector<samplegen::Rgb> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(y) * w + x] = colour(x, y);
  }
  return samplegen::EncodeBmp(w, h, pixels);
}

inline Bytes SolidBitmap(int w, int h, samplegen::Rgb colour) {
  return Bitmap(w, h, [&](int, int) { return colour; });
}

// The same picture with an information header of header_size bytes (the
// extra bytes zero) and the pixel data behind it.
inline Bytes WithInfoHeader(const Bytes& plain, uint32_t header_size) {
  Bytes bytes(plain.size() + header_size - 40, 0);
  std::copy(plain.begin(), plain.begin() + 54, bytes.begin());
  std::copy(plain.begin() + 54, plain.end(), bytes.begin() + 14 + header_size);
  PutU32(bytes, 2, static_cast<uint32_t>(bytes.size()));
  PutU32(bytes, 10, 14 + header_size);
  PutU32(bytes, 14, header_size);
  return bytes;
}

// Frames held in memory as the run holds its loaded frames: the files and
// the store that points into them (so it can be moved but not copied).
struct HeldFrames {
  explicit HeldFrames(std::vector<Bytes> frame_files, int32_t first = 0) : files(std::move(frame_files)) {
    store.first = first;
    for (const Bytes& file : files) {
      FrameRecord record;
      if (!CheckFrame(file.data(), static_cast<int32_t>(file.size()), record).empty()) {
        store.frames.clear();
        return;
      }
      record.bytes = file.data();
      record.length = static_cast<int32_t>(file.size());
      CountColourHistogram(record, record.histogram);
      store.frames.push_back(record);
    }
  }
  HeldFrames(const HeldFrames&) = delete;
  HeldFrames& operator=(const HeldFrames&) = delete;

  std::vector<Bytes> files;
  FrameStore store;
};

}  // namespace picbake::testing
