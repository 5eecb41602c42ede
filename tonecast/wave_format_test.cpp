/*
 * Checks the wording for plain and extensible format tags against bodies assembled field by field.
 * Extensible builds a complete 40-byte body from the fields that matter, and single cases then
 * damage or shorten it to reach the fallback wordings.
 */
#include "tonecast/wave_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonecast {
namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as WAVE files store numbers; bits above the sixteenth are dropped, which lets
// Put32 be two calls.
void Put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
}
void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

constexpr uint8_t kGuidTail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// An extensible "fmt " body as ffmpeg writes it: the subformat's tag first
// in the GUID, valid bits as given.
Bytes Extensible(uint16_t channels, uint16_t bits, uint16_t valid_bits, uint16_t subformat, bool own_guid = false) {
  Bytes body;
  Put16(body, 0xFFFE);
  Put16(body, channels);
  Put32(body, 48000);
  // Bytes per second, then bytes per frame: 6 channels of 16 bits give 576000 and 12. FormatName
  // reads neither, nor the channel mask, which is why one mask serves every channel count.
  Put32(body, 48000u * channels * bits / 8);
  Put16(body, static_cast<uint16_t>(channels * bits / 8));
  Put16(body, bits);
  Put16(body, 22);
  Put16(body, valid_bits);
  Put32(body, 0x3F);
  Put16(body, subformat);
  body.insert(body.end(), std::begin(kGuidTail), std::end(kGuidTail));
  // Changing one byte of the tail is enough to make the GUID a foreign one, while the tag in front
  // still says PCM.
  if (own_guid) body.back() ^= 0xFF;
  return body;
}

TEST(FormatName, GivesTheRealFormatOfAnExtensibleFile) {
  struct Case {
    const char* what;
    uint16_t tag;
    Bytes body;
    std::string name;
  };
  // The tag is passed apart from the body, so the plain-tag cases can use zeros or nothing as a
  // body. The extensible cases vary one thing at a time: depth, valid bits, subformat, GUID,
  // length.
  const Case cases[] = {
      {"24-bit stereo", 0xFFFE, Extensible(2, 24, 24, 1), "format 65534 (extensible: 24 bits per sample, 2 channels)"},
      {"float mono", 0xFFFE, Extensible(1, 32, 32, 3), "format 65534 (extensible: 32-bit float, 1 channel)"},
      {"16-bit 5.1", 0xFFFE, Extensible(6, 16, 16, 1), "format 65534 (extensible: 16 bits per sample, 6 channels)"},
      {"20 valid bits of 24", 0xFFFE, Extensible(1, 24, 20, 1), "format 65534 (extensible: 20 bits per sample, 1 channel)"},
      {"valid bits left 0", 0xFFFE, Extensible(2, 32, 0, 1), "format 65534 (extensible: 32 bits per sample, 2 channels)"},
      {"mu-law", 0xFFFE, Extensible(1, 8, 8, 7), "format 65534 (extensible: subformat 7 (mu-law), 1 channel)"},
      {"a GUID of another maker", 0xFFFE, Extensible(2, 16, 16, 1, true),
       "format 65534 (extensible: a subformat of its own, 2 channels)"},
      {"cut before the GUID's end", 0xFFFE, [] {
         // Leaves 39 bytes, one short of the least that is read.
         Bytes b = Extensible(2, 24, 24, 1);
         b.pop_back();
         return b;
       }(), "format 65534 (extensible)"},
      {"an 18-byte body", 0xFFFE, Bytes(18, 0), "format 65534 (extensible)"},
      {"floating point", 3, Bytes(16, 0), "format 3 (floating point)"},
      {"MP3", 0x55, Bytes(30, 0), "format 85 (MP3)"},
      {"a tag without a name", 17, {}, "format 17"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatName(c.tag, c.body), c.name) << c.what;
}

}  // namespace
}  // namespace tonecast
