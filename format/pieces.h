// The pieces a stream is cut into for the machine's storage: 512 KiB each,
// the last one shorter; joined in number order they give the stream back.
//
// | Stream              | Piece k (P = the folder and prefix)  | Normally               |
// |---------------------|--------------------------------------|------------------------|
// | P + "mov.bin"       | P + "mov" + k in two digits + ".BIN" | mov00.BIN, mov01.BIN … |
// | P + "wav.bin"       | P + "wav" + k in two digits + ".BIN" | wav00.BIN …            |
//
// Piece k holds the stream's bytes from k × 524,288 up to
// min((k + 1) × 524,288, length). Two digits number at most 100 pieces.
// Readers take the names in any letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace format {

inline constexpr int kPieceSizeShift = 19;
inline constexpr int32_t kPieceBytes = int32_t{1} << kPieceSizeShift;  // 524,288
inline constexpr int kMaxPieces = 100;  // piece numbers 00 to 99
inline constexpr size_t kPieceDigits = 2;
inline constexpr std::string_view kStreamExtension = ".bin";  // left out of the pieces' names
inline constexpr std::string_view kPieceExtension = ".BIN";
inline constexpr std::string_view kMoviePieceStem = "mov";
inline constexpr std::string_view kSoundPieceStem = "wav";

// The number of pieces of a stream of `length` bytes (0 for an empty one).
constexpr int64_t PieceCount(int64_t length) { return length <= 0 ? 0 : (length + kPieceBytes - 1) >> kPieceSizeShift; }

// What the names of a stream's pieces start with: its name without ".bin"
// ("mov.bin" -> "mov", "run/demowav.bin" -> "run/demowav").
std::string PieceStem(std::string_view stream_name);

// The name of piece k: stem + k in two digits + ".BIN" ("mov" and 0 -> "mov00.BIN").
std::string PieceName(std::string_view stem, int k);

// Whether `name` is a piece's name of a stream whose name ends in `stem`
// ("mov", "wav"), letter case aside: then `prefix` is what stands before the
// stem ("demoMOV07.bin" -> "demo").
bool PiecePrefix(std::string_view name, std::string_view stem, std::string& prefix);

}  // namespace format
