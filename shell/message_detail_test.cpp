/*
 * Checks the wording of message details against complete expected texts, so a changed space or
 * bracket fails too. Each test walks a table of cases, covering number grouping, the joining of
 * file and reason, and the guess from a file's first bytes.
 */
#include "shell/message_detail.h"

#include <gtest/gtest.h>

#include <vector>

namespace shell {
namespace {

TEST(GroupedNumber, PutsACommaBetweenGroupsOfThree) {
  // The cases sit on both sides of the first comma, 999 and 1000, and end with INT64_MIN, whose
  // magnitude does not fit a signed 64-bit number.
  const std::pair<int64_t, std::string_view> cases[] = {
      {0, "0"},       {999, "999"},           {1000, "1,000"},
      {15700, "15,700"}, {1234567, "1,234,567"}, {-52428800, "-52,428,800"},
      {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(GroupedNumber(n), text) << n;
}

TEST(MessageLines, LeaveOutWhatTheRunDidNotGive) {
  struct Case {
    MessageDetail detail;
    std::string_view console;
    std::string_view dialog;
  };
  // The four cases are the combinations of file and reason being given or empty, each checked in
  // both the console and the dialog form.
  const Case cases[] = {
      {{"shots/clip0200.bmp", "32 bits per pixel; 24 needed"},
       "picbake: shots/clip0200.bmp: このファイルは扱えません (32 bits per pixel; 24 needed)",
       "このファイルは扱えません\nshots/clip0200.bmp: 32 bits per pixel; 24 needed"},
      {{"shots/clip0200.bmp", ""}, "picbake: shots/clip0200.bmp: このファイルは扱えません",
       "このファイルは扱えません\nshots/clip0200.bmp"},
      {{"", "no memory"}, "picbake: このファイルは扱えません (no memory)", "このファイルは扱えません\nno memory"},
      {{}, "picbake: このファイルは扱えません", "このファイルは扱えません"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConsoleMessageLine("picbake", "このファイルは扱えません", c.detail), c.console);
    EXPECT_EQ(TextWithDetail("このファイルは扱えません", c.detail), c.dialog);
  }
}

TEST(NotOfKindReason, ShowsTheFirstBytesAndAGuess) {
  struct Case {
    std::vector<uint8_t> start;
    std::string_view reason;
  };
  // The two "MM" cases differ only in the third byte, which shows that the zero byte in the known
  // start is really compared. The last two cover an unknown start shorter than four bytes and an
  // empty file.
  const Case cases[] = {
      {{0x89, 'P', 'N', 'G', 0x0D, 0x0A}, "not a BMP file (starts with 89 50 4E 47: a PNG picture?)"},
      {{0xFF, 0xD8, 0xFF, 0xE0}, "not a BMP file (starts with FF D8 FF E0: a JPEG picture?)"},
      {{'M', 'M', 0x00, '*'}, "not a BMP file (starts with 4D 4D 00 2A: a TIFF picture?)"},
      {{'M', 'M', 0x01, '*'}, "not a BMP file (starts with 4D 4D 01 2A)"},
      {{0x00, 0x01}, "not a BMP file (starts with 00 01)"},
      {{}, "not a BMP file"},
  };
  for (const Case& c : cases) EXPECT_EQ(NotOfKindReason("BMP", c.start.data(), c.start.size()), c.reason);
}

}  // namespace
}  // namespace shell
