// Finding and reading a finished movie: the stream "mov.bin", its index
// "IDX00.DAT" and the sound "wav.bin", whole or as the pieces bankcut cut.
//
// Names (P = the folder and prefix, "out/movie/" or "out/movie/demo"):
//   index   P + "IDX00.DAT"
//   movie   P + "mov.bin", or the pieces P + "mov00.BIN" ... in number order
//   sound   P + "wav.bin", or the pieces P + "wav00.BIN" ...
// all found without regard to letter case. The prefix follows bankcut's rule:
// "demomov.bin" belongs with "demowav.bin", "demoIDX00.DAT", "demomov00.BIN".
//
// The pieces are what the player reads, so they are used whenever the index
// counts them (byte 3 for the movie, byte 4 for the sound) and the first one
// is there: as many as the index counts, every piece but the last exactly
// 524,288 bytes long, the last 1 to 524,288; a whole stream beside them is
// compared with them (a note says whether it holds the same bytes). Else the
// whole stream is used. A movie with neither, a missing or wrongly sized
// piece and a sound piece count that does not fit wav.bin are refused with a
// message naming the file and what was expected. Pieces the index does not
// count (left over from an earlier cut) are not read; they get a note.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/message_detail.h"

namespace reelplay {

// What the argument names: the folder part and the prefix of every name.
struct MovieLocation {
  std::string folder;  // "" for the current folder, else ending in a separator
  std::string prefix;  // the part of the names before "mov.bin", "IDX00.DAT" ...
  std::string Path(std::string_view name) const { return folder + prefix + std::string(name); }
};

// Reads the argument: a folder (prefix ""), or a file in it. A file named like
// one of the movie's files ("demomov.bin", "demoIDX00.DAT", "demowav03.BIN" ...,
// any letter case) gives its prefix; any other existing file gives its folder
// with prefix "". A message when the argument names nothing that exists and
// is not named like a movie file.
std::string LocateMovie(std::string_view argument, MovieLocation& location);

// One stream as read: from one file or joined from pieces.
struct StreamFiles {
  bool present = false;        // the sound may be missing altogether
  bool from_pieces = false;
  std::vector<std::string> paths;  // the whole file, or the pieces in order
  std::vector<uint8_t> bytes;
};

struct MovieFiles {
  std::string index_path;
  std::vector<uint8_t> index;
  StreamFiles movie, sound;
  std::vector<std::string> notes;  // pieces not read, whole streams against their pieces
};

// Reads the index and both streams at location. The first problem's message,
// naming its file; "" when all was read.
std::string LoadMovieFiles(const MovieLocation& location, MovieFiles& files);

// The file and offset that hold byte `position` of a stream: "mov.bin byte
// 1,234" or "mov01.BIN byte 1,234 (stream byte 525,522)".
std::string DescribeStreamByte(const StreamFiles& stream, int64_t position);

// n with a comma between groups of three digits.

// A failure of the shell's loader or writer on a file, as the command line
// prints it: "PATH: MESSAGE (reason)", the path as the file system spells
// it, the reason the detail gives, then what else the caller knows
// ("reason; why"); the parentheses are left out when both are empty.
std::string FileFailure(const std::string& path, std::string_view message, const shell::MessageDetail& detail,
                        std::string_view why = {});

}  // namespace reelplay
