// The split run of bankcut: cuts the movie stream "mov.bin" and the sound
// stream "wav.bin" into numbered pieces and enters the number of sound pieces
// into the index "IDX00.DAT", all in the folder of the chosen "mov.bin".
//
// Pieces: a plain slice of its stream, nothing added. Piece k holds the
// stream's bytes from k × 524,288 up to min((k + 1) × 524,288, length); all
// pieces but the last are 524,288 bytes long. Joined in number order they
// give the stream back. k is written with two digits, so a stream has at
// most 100 pieces; a longer one is refused before any piece is written.
//
// All three inputs are checked before the first piece is written (each
// stream's length, the index read whole), so a missing or unusable input
// leaves nothing half done. The streams are then copied piece by piece from
// their files: a run holds one piece and the index, never a whole stream.
// Every piece and the completed index go to temporaries first and are put in
// place together once all are written: a run that fails or is stopped leaves
// no piece of its own, and the files of those names as they were.
//
// | File            | Name (P = the chosen path)                         | Normally    |
// |-----------------|----------------------------------------------------|-------------|
// | movie stream    | P                                                  | mov.bin     |
// | movie piece k   | P without its last 4 characters + kk + ".BIN"      | mov00.BIN   |
// | sound stream    | P without its last 7 characters + "wav.bin"        | wav.bin     |
// | sound piece k   | sound stream without its last 4 + kk + ".BIN"      | wav00.BIN   |
// | index           | P without its last 7 characters + "IDX00.DAT"      | IDX00.DAT   |
//
// The index keeps its length and every byte but one:
//
// | Offset | Width | Field           | Written by                            |
// |--------|-------|-----------------|---------------------------------------|
// | 0 - 2  | 3     | window geometry | the movie builder; left unchanged     |
// | 3      | u8    | MoviePieceCount | the movie builder; left unchanged     |
// | 4      | u8    | SoundPieceCount | this run: low 8 bits of the count     |
// | 5 -    | 5 each| frame entries   | the movie builder; left unchanged     |
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "format/movie.h"
#include "format/names.h"
#include "format/pieces.h"
#include "shell/port.h"

namespace bankcut {

inline constexpr std::string_view kNotMovBinName = "ＭＯＶ．ＢＩＮファイルを指定して下さい";
inline constexpr std::string_view kBadIndex = "インデックスファイルが正しくありません";

// Writes the pieces of one stream as prefix + two-digit number + ".BIN",
// all of them or none. Empty text when all were written, else the first
// writer's message (and no piece is left). A stream of more than 100 pieces
// is refused with "ファイルが大きすぎます" before anything is written.
// stop_requested, when given, is asked before each piece and before they
// are placed; once it answers true the run ends with "中止しました" and no
// piece is placed.
std::string WriteStreamPieces(std::string_view prefix, const uint8_t* data, int32_t length,
                              const std::function<bool()>& stop_requested = {});

// Splits the "mov.bin" named by the file field and its "wav.bin", completes
// "IDX00.DAT", and shows the run's one message through tool.port.
shell::RunOutcome RunSplit(std::string_view file_field, shell::Tool& tool);

}  // namespace bankcut
