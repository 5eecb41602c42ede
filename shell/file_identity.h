// What tells a file read twice apart from a file replaced or rewritten in
// between: the file itself, its size and its times of change.
#pragma once

#include <cstdint>

#include "shell/file_system.h"

namespace shell {

// Two readings of one unchanged file give equal identities. A file replaced
// by another (renamed over, or deleted and made anew), grown or shrunk, or
// written to with its time advancing gives another identity; a rewrite of
// the same size within one step of the file system's clock may not.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t node = 0;
  int64_t size = 0;
  int64_t modified_ns = 0;  // last change of the contents
  int64_t changed_ns = 0;   // last change of the contents or the entry's attributes
  bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file; false when the system cannot tell.
bool IdentifyOpenFile(const file_system::InputFile& file, FileIdentity& identity);

}  // namespace shell
