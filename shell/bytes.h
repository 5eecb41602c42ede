// Little-endian numbers in byte buffers, as every file of the system stores
// them. The caller checks that the bytes are there.
#pragma once

#include <cstdint>

namespace shell {

constexpr uint16_t ReadU16LE(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
constexpr uint32_t ReadU32LE(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}
constexpr void WriteU16LE(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
constexpr void WriteU32LE(uint8_t* at, uint32_t value) {
  WriteU16LE(at, value);
  WriteU16LE(at + 2, value >> 16);
}

}  // namespace shell
