// The names of the files a movie is made of, shared by the programs that
// write them and those that read them. A prefix may stand before each
// ("demomov.bin", "demoIDX00.DAT", …).
#pragma once

#include <string_view>

namespace shell {

inline constexpr std::string_view kMovieStreamName = "mov.bin";
inline constexpr std::string_view kMovieIndexName = "IDX00.DAT";
inline constexpr std::string_view kSoundStreamName = "wav.bin";
// Pieces: stem, two decimal digits, extension ("mov00.BIN", "wav17.BIN").
inline constexpr std::string_view kMoviePieceStem = "mov";
inline constexpr std::string_view kSoundPieceStem = "wav";
inline constexpr std::string_view kPieceExtension = ".BIN";

}  // namespace shell
