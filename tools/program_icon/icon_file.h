// Icon files (.ico) as the Windows resource compiler takes them: one
// uncompressed 32-bit picture for each size, its alpha channel and the 1-bit
// mask beside it (the mask marks the transparent pixels for the old
// drawing path).
#pragma once

#include <cstdint>
#include <vector>

namespace program_icon {

struct IconPicture {
  int size = 0;                  // width and height in pixels, 1 to 256
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, size × size, row by row from the top
};

// The bytes of an icon file holding the pictures in the order given; empty
// when a picture's size is out of range or its pixels do not fill it.
std::vector<uint8_t> IconFileBytes(const std::vector<IconPicture>& pictures);

}  // namespace program_icon
