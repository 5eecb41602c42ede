/*
 * Puts a WAVE format tag into words for a message. A plain tag needs only a table lookup; the
 * extensible tag says nothing by itself, so the real format is read from the chunk's body.
 * FormatName checks the body's length once, and the helpers below it read at fixed offsets on the
 * strength of that check.
 */
#include "tonecast/wave_format.h"

#include <algorithm>
#include <array>

#include "shell/bytes.h"

namespace tonecast {
namespace {

constexpr uint16_t kExtensibleTag = 0xFFFE;
constexpr uint16_t kPcmTag = 1;
constexpr uint16_t kFloatTag = 3;
constexpr size_t kChannelsOffset = 2;
constexpr size_t kBitsOffset = 14;
constexpr size_t kValidBitsOffset = 18;
constexpr size_t kSubformatOffset = 24;
constexpr size_t kSubformatTagBytes = 2;
// Where the GUID ends: offset 24, plus 2 bytes of tag, plus the 14 of the tail.
constexpr size_t kExtensibleBodyBytes = 40;
constexpr std::array<uint8_t, 14> kSubformatTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Checks no bounds: the caller must know that the body holds at least at + 2 bytes.
uint16_t U16At(std::span<const uint8_t> body, size_t at) { return shell::ReadU16LE(body.data() + at); }

// The name of a format tag a WAVE file may carry instead of PCM.
std::string_view TagName(uint16_t tag) {
  // An empty result means the tag has no name here, and callers then show the bare number.
  switch (tag) {
    case 2: return "ADPCM";
    case kFloatTag: return "floating point";
    case 6: return "A-law";
    case 7: return "mu-law";
    case 0x55: return "MP3";
    default: return "";
  }
}

// "24 bits per sample", "32-bit float", "subformat 6 (A-law)".
std::string SubformatWords(std::span<const uint8_t> body) {
  const std::span<const uint8_t> guid_tail = body.subspan(kSubformatOffset + kSubformatTagBytes, kSubformatTail.size());
  // The first two GUID bytes are a format tag only when the fixed tail follows, so the tail is
  // compared before they are read as one.
  if (!std::equal(guid_tail.begin(), guid_tail.end(), kSubformatTail.begin())) return "a subformat of its own";
  const uint16_t subformat = U16At(body, kSubformatOffset);
  const uint16_t valid_bits = U16At(body, kValidBitsOffset);
  // 20 valid bits in a 24-bit container are reported as 20; a 0 falls back to the container's
  // size.
  const uint16_t bits = valid_bits != 0 ? valid_bits : U16At(body, kBitsOffset);
  // PCM and floating point are worded before the name lookup because their bit depth is what tells
  // the user about the file.
  if (subformat == kPcmTag) return std::to_string(bits) + " bits per sample";
  if (subformat == kFloatTag) return std::to_string(bits) + "-bit float";
  const std::string_view name = TagName(subformat);
  return "subformat " + std::to_string(subformat) + (name.empty() ? "" : " (" + std::string(name) + ")");
}

std::string ChannelWords(uint16_t channels) {
  return std::to_string(channels) + (channels == 1 ? " channel" : " channels");
}

}  // namespace

std::string FormatName(uint16_t tag, std::span<const uint8_t> format_body) {
  std::string name = "format " + std::to_string(tag);
  if (tag != kExtensibleTag) {
    const std::string_view words = TagName(tag);
    return words.empty() ? name : name + " (" + std::string(words) + ")";
  }
  // A body of 39 bytes already lacks the end of the GUID, so nothing is read from it, not even the
  // channel count.
  if (format_body.size() < kExtensibleBodyBytes) return name + " (extensible)";
  return name + " (extensible: " + SubformatWords(format_body) + ", " +
         ChannelWords(U16At(format_body, kChannelsOffset)) + ")";
}

}  // namespace tonecast
