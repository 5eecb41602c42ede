// The names of the chain's files, shared by the programs that write them and
// those that read them. A prefix may stand before a movie's files
// ("demomov.bin", "demoIDX00.DAT", "demomov00.BIN", …).
//
// | File          | Name                                   | Written by | Read by            |
// |---------------|----------------------------------------|------------|--------------------|
// | S05 image n   | n in four digits + ".S05" ("0042.S05") | picbake    | reelpack, reelplay |
// | preview n     | "TES_" + n in four digits + ".bmp"     | picbake    | (the user)         |
// | movie stream  | "mov.bin"                              | reelpack   | bankcut, reelplay  |
// | movie index   | "IDX00.DAT"                            | reelpack   | bankcut, reelplay  |
// | sound stream  | "wav.bin"                              | tonecast   | bankcut, reelplay  |
// | pieces        | stem + two digits + ".BIN" (pieces.h)  | bankcut    | reelplay           |
//
// A series of S05 images is named by one of its images: the name without
// its last 8 characters ("0042.s05"), then each image's number and ".s05";
// the letter case is the file system's to match.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace format {

inline constexpr std::string_view kS05Extension = ".S05";
inline constexpr std::string_view kPreviewPrefix = "TES_";
inline constexpr std::string_view kBmpExtension = ".bmp";
inline constexpr std::string_view kMovieStreamName = "mov.bin";
inline constexpr std::string_view kMovieIndexName = "IDX00.DAT";
inline constexpr std::string_view kSoundStreamName = "wav.bin";

// A series image's number and extension, as the series' name replaces them.
inline constexpr std::string_view kSeriesS05Extension = ".s05";
inline constexpr size_t kSeriesNumberCharacters = 8;  // "0042.s05"

// Image n of the series that `chosen_name` (an image's name) belongs to.
std::string SeriesFrameName(std::string_view chosen_name, int n);

}  // namespace format
