/*
 * Builds an icon file in memory: a directory with one entry for each picture, then the pictures in
 * the same order. IconFileBytes checks the whole list before writing a byte, then fills the
 * entries with lengths and offsets taken from PictureBytes. PutPicture appends the data
 * afterwards, so it must write exactly as many bytes as PictureBytes counts, or later offsets
 * point to the wrong place.
 */
#include "tools/program_icon/icon_file.h"

#include <cstddef>

namespace program_icon {

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kBitmapHeaderSize = 40;
constexpr int kLargestSize = 256;

void PutLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The mask's rows are padded to whole 32-bit words.
size_t MaskRowBytes(int size) { return static_cast<size_t>((size + 31) / 32) * 4; }

// Size 48 gives 40 + 9216 + 8 × 48 = 9640 bytes, the 6 bytes of mask bits in a row padded to 8.
size_t PictureBytes(int size) {
  return kBitmapHeaderSize + static_cast<size_t>(size) * size * 4 + MaskRowBytes(size) * size;
}

// A bitmap header whose height counts the colour rows and the mask's, then
// the rows from the bottom up, as icon files keep them.
void PutPicture(std::vector<uint8_t>& bytes, const IconPicture& picture) {
  const int size = picture.size;
  PutLittleEndian(bytes, kBitmapHeaderSize, 4);
  PutLittleEndian(bytes, static_cast<uint32_t>(size), 4);
  PutLittleEndian(bytes, static_cast<uint32_t>(2 * size), 4);
  PutLittleEndian(bytes, 1, 2);   // planes
  PutLittleEndian(bytes, 32, 2);  // bits per pixel
  PutLittleEndian(bytes, 0, 4);   // uncompressed
  PutLittleEndian(bytes, static_cast<uint32_t>(PictureBytes(size) - kBitmapHeaderSize), 4);
  for (int i = 0; i < 4; ++i) PutLittleEndian(bytes, 0, 4);  // resolution and colours used
  for (int y = size - 1; y >= 0; --y) {
    // Lowest byte first turns 0xAARRGGBB into blue, green, red, alpha, the order of 32-bit
    // bitmaps.
    for (int x = 0; x < size; ++x) PutLittleEndian(bytes, picture.pixels[static_cast<size_t>(y) * size + x], 4);
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<uint8_t> row(MaskRowBytes(size), 0);
    for (int x = 0; x < size; ++x) {
      // Only alpha 0 sets a mask bit; a faint pixel stays unmasked. The leftmost pixel takes the
      // highest bit: x = 10 sets 0x20 in byte 1.
      const bool transparent = (picture.pixels[static_cast<size_t>(y) * size + x] >> 24) == 0;
      if (transparent) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    bytes.insert(bytes.end(), row.begin(), row.end());
  }
}

}  // namespace

std::vector<uint8_t> IconFileBytes(const std::vector<IconPicture>& pictures) {
  // The directory's picture count has 16 bits.
  if (pictures.empty() || pictures.size() > 0xffff) return {};
  for (const IconPicture& picture : pictures) {
    if (picture.size < 1 || picture.size > kLargestSize) return {};
    if (picture.pixels.size() != static_cast<size_t>(picture.size) * picture.size) return {};
  }
  std::vector<uint8_t> bytes;
  PutLittleEndian(bytes, 0, 2);  // reserved
  PutLittleEndian(bytes, 1, 2);  // an icon, not a cursor
  PutLittleEndian(bytes, static_cast<uint32_t>(pictures.size()), 2);
  // Offsets count from the start of the file: with two pictures the first lies at 6 + 2 × 16 = 38.
  size_t offset = kDirectorySize + kEntrySize * pictures.size();
  for (const IconPicture& picture : pictures) {
    const uint8_t side = picture.size == kLargestSize ? 0 : static_cast<uint8_t>(picture.size);  // 0 stands for 256
    bytes.push_back(side);
    bytes.push_back(side);
    bytes.push_back(0);  // no palette
    bytes.push_back(0);
    PutLittleEndian(bytes, 1, 2);
    PutLittleEndian(bytes, 32, 2);
    PutLittleEndian(bytes, static_cast<uint32_t>(PictureBytes(picture.size)), 4);
    PutLittleEndian(bytes, static_cast<uint32_t>(offset), 4);
    offset += PictureBytes(picture.size);
  }
  for (const IconPicture& picture : pictures) PutPicture(bytes, picture);
  return bytes;
}

}  // namespace program_icon
