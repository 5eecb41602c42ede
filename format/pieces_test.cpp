/*
 * Pins down how piece names are built and how they are taken apart again, with folders, prefixes,
 * mixed letter case and near misses. The building cases compare whole names; the recognising cases
 * also check what happens to the output string.
 */
#include "format/pieces.h"

#include <gtest/gtest.h>

#include <string>

namespace format {
namespace {

TEST(PieceNames, TwoDigitsAfterTheStemAndTheExtensionInCapitals) {
  EXPECT_EQ(PieceName("mov", 0), "mov00.BIN");
  EXPECT_EQ(PieceName("run/demowav", 7), "run/demowav07.BIN");
  EXPECT_EQ(PieceName("wav", 99), "wav99.BIN");
  EXPECT_EQ(PieceName("wav", 100), "wav100.BIN");  // beyond two digits the number is written whole
  EXPECT_EQ(PieceStem("mov.bin"), "mov");
  EXPECT_EQ(PieceStem("run/demowav.bin"), "run/demowav");
}

TEST(PieceNames, PrefixOfAPieceInAnyLetterCase) {
  struct Case {
    std::string name;
    std::string_view stem;
    bool piece;
    std::string prefix;
  };
  // The refused names fail at different steps: "mov0.BIN" is shorter than the 9 characters needed,
  // "mov00.DAT" has the wrong extension, and "movAB.BIN" gets as far as the digit check.
  const Case cases[] = {
      {"mov00.BIN", kMoviePieceStem, true, ""},
      {"demoMOV07.bin", kMoviePieceStem, true, "demo"},
      {"run/x/wav99.Bin", kSoundPieceStem, true, "run/x/"},
      {"wav00.BIN", kMoviePieceStem, false, ""},  // another stream's piece
      {"mov0.BIN", kMoviePieceStem, false, ""},   // one digit
      {"movAB.BIN", kMoviePieceStem, false, ""},  // no digits
      {"mov00.DAT", kMoviePieceStem, false, ""},
      {"mov.bin", kMoviePieceStem, false, ""},
      {"", kMoviePieceStem, false, ""},
  };
  for (const Case& c : cases) {
    // A marker value shows that a refusal does not write to the prefix, which an empty string
    // could not tell from an empty prefix.
    std::string prefix = "unchanged";
    EXPECT_EQ(PiecePrefix(c.name, c.stem, prefix), c.piece) << c.name;
    EXPECT_EQ(prefix, c.piece ? c.prefix : "unchanged") << c.name;
  }
}

}  // namespace
}  // namespace format
