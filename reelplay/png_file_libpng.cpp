/*
 * Turns pixels held in memory into PNG bytes and back through libpng's png_image calls. Both
 * encoders check the buffer's size, describe the picture with Image and leave the writing to
 * Encode; the decoder reads the header first and the pixels after it. An empty string means
 * success, any other is the message of the failure.
 */
#include <png.h>

#include <cstring>

#include "reelplay/png_file.h"

namespace reelplay {
namespace {

// Allocates libpng's upper bound for this size and format; the write then sets size to the bytes
// really used, and the second resize cuts png to that. A failure empties png.
std::string Encode(png_image& image, const void* pixels, const void* colormap, std::vector<uint8_t>& png) {
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  png.resize(size);
  if (png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, colormap) == 0) {
    std::string message = std::string("PNG encoding failed: ") + image.message;
    png_image_free(&image);
    png.clear();
    return message;
  }
  png.resize(size);
  return {};
}

png_image Image(int width, int height, png_uint_32 format) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = format;
  return image;
}

}  // namespace

bool PngOutputAvailable() { return true; }

std::string EncodePalettePng(int width, int height, std::span<const uint8_t> entries,
                             const std::array<Rgb, kScreenColours>& colours, std::vector<uint8_t>& png) {
  // Encode passes libpng no buffer length, so the size must fit exactly: 4 × 2 needs 8 entries.
  // The factors are widened first, as their int product could overflow.
  if (width <= 0 || height <= 0 || entries.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) {
    return "PNG encoding failed: the picture has the wrong size";
  }
  uint8_t colormap[3 * kScreenColours];
  for (int k = 0; k < kScreenColours; ++k) {
    colormap[3 * k] = colours[static_cast<size_t>(k)].r;
    colormap[3 * k + 1] = colours[static_cast<size_t>(k)].g;
    colormap[3 * k + 2] = colours[static_cast<size_t>(k)].b;
  }
  png_image image = Image(width, height, PNG_FORMAT_RGB_COLORMAP);
  image.colormap_entries = kScreenColours;
  return Encode(image, entries.data(), colormap, png);
}

std::string EncodeRgbPng(int width, int height, std::span<const uint8_t> rgb, std::vector<uint8_t>& png) {
  if (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    return "PNG encoding failed: the picture has the wrong size";
  }
  png_image image = Image(width, height, PNG_FORMAT_RGB);
  return Encode(image, rgb.data(), nullptr, png);
}

std::string DecodePng(std::span<const uint8_t> png, int& width, int& height, std::vector<uint8_t>& rgb) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
    return std::string("not a PNG picture: ") + image.message;
  }
  // The format is chosen before the size is asked for, since PNG_IMAGE_SIZE depends on it: 3 bytes
  // a pixel here.
  image.format = PNG_FORMAT_RGB;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    std::string message = std::string("PNG decoding failed: ") + image.message;
    png_image_free(&image);
    return message;
  }
  return {};
}

}  // namespace reelplay
