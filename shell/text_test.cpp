/*
 * Pins the text helpers' results at their edges: numbers that saturate, texts shorter than the
 * cut, and multi-byte characters beside ASCII suffixes. The table-driven cases print the input
 * that failed.
 */
#include "shell/text.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(Text, FrameNumberText) {
  EXPECT_EQ(FrameNumberText(0), "0000");
  EXPECT_EQ(FrameNumberText(42), "0042");
  EXPECT_EQ(FrameNumberText(7999), "7999");
  EXPECT_EQ(FrameNumberText(9999), "9999");
}

TEST(Text, TrimTrailingWhiteSpace) {
  // One run holding each character the trim accepts: blank, tab and 0x0A to 0x0D.
  EXPECT_EQ(TrimTrailingWhiteSpace("a.wav  \t\r\n\v\f"), "a.wav");
  EXPECT_EQ(TrimTrailingWhiteSpace("  a b "), "  a b");
  EXPECT_EQ(TrimTrailingWhiteSpace("    "), "");
  EXPECT_EQ(TrimTrailingWhiteSpace("表 "), "表");
}

TEST(Text, ReadNumberReadsLikeAtoi) {
  // A sign must touch its digits, so "- 5" reads as 0, and full-width digits are multi-byte
  // characters, not '0' to '9'.
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"0", 0},         {"184", 184},      {"  -12x", -12},  {"+7", 7},         {"abc", 0},
      {"", 0},          {"\t\n 5", 5},     {"- 5", 0},       {"12 34", 12},     {"１２", 0},
      {"2147483647", 2147483647},          {"99999999999", 2147483647},       {"-2147483648", INT32_MIN},
      {"-99999999999", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadNumber(c.text), c.value) << c.text;
}

TEST(Text, CharactersAreCodePoints) {
  // Seven bytes but five characters, as 表 takes three bytes.
  EXPECT_EQ(CountCharacters("表.wav"), 5u);
  EXPECT_EQ(DropLastCharacters("C:/d/表mov.bin", 7), "C:/d/表");
  EXPECT_EQ(DropLastCharacters("表mov.bin", 7), "表");
  EXPECT_EQ(DropLastCharacters("v.bin", 7), "");
  EXPECT_EQ(LastCharacters("ab表.s05", 5), "表.s05");
  EXPECT_EQ(LastCharacters("ab", 4), "ab");
}

TEST(Text, EndsWithIgnoringCase) {
  // "movie.bin" gives the tail "vie.bin", as long as the suffix but different; "a表s05" already
  // fails on the byte length of its tail.
  struct Case {
    const char* text;
    const char* suffix;
    bool result;
  } cases[] = {
      {"voice.WAV", ".wav", true},   {"voice.wave", ".wav", false}, {"voice", ".wav", false},
      {"", ".wav", false},           {".wav", ".wav", true},        {"x/MOV.BIN", "mov.bin", true},
      {"demomov.bin", "mov.bin", true}, {"movie.bin", "mov.bin", false}, {"表.s05", ".s05", true},
      {"a表s05", ".s05", false},
  };
  for (const Case& c : cases) EXPECT_EQ(EndsWithIgnoringCase(c.text, c.suffix), c.result) << c.text;
}

}  // namespace
}  // namespace shell
