// What whole-file reading and writing need of the platform's file system,
// one file per platform (file_system_posix.cpp, file_system_win32.cpp).
// Paths are UTF-8 throughout; '/' separates folders ('\\' too on Windows).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/file_outcome.h"

namespace shell::file_system {

// Where a path's name starts: after its last separator (0 for a bare name).
size_t NameStart(std::string_view path);

// The folder part of path, to open: "." for a bare name.
std::string FolderOf(std::string_view path);

// An open file for reading.
struct InputFile {
  intptr_t handle = -1;
};

// Opens an existing regular file for reading, its name's letter case
// resolved: kNone, or on failure kNotFound (only for a missing file in an
// existing folder) or kCannotOpen, and in reason (when given) why in words
// ("no such file", the system's reason).
FileOutcome OpenForReading(std::string_view path, InputFile& file, int64_t& size, std::string* reason = nullptr);
// Reads exactly length bytes at offset; false on a failure or a short file
// (reason, when given, then says which).
bool ReadAt(InputFile& file, int64_t offset, uint8_t* into, int64_t length, std::string* reason = nullptr);
void Close(InputFile& file);

// One file on its way: written whole to `temporary` beside `target`, then
// put in the target's place.
struct PendingSave {
  std::string target;  // the entry to replace or create (links followed)
  bool creates_entry = true;
  uint32_t mode = 0;      // the permission bits the file gets, where the platform has them
  std::string temporary;  // "" until created, and again once gone or in place
  int ticket = -1;        // the temporary's place among the files a stop removes
  std::string backup;     // a second name of the replaced file while a group is put in place
};

// Decides the target of a save (letter case resolved, links followed) and
// checks it can be replaced: kNone or kCannotCreate (reason, when given,
// then says why in words).
FileOutcome PrepareSave(std::string_view path, PendingSave& save, std::string* reason = nullptr);

// Creates the temporary beside the target and writes all bytes to it:
// kNone, kCannotCreate or kWriteError (and the system's reason); on failure
// nothing is left behind.
FileOutcome WriteTemporary(PendingSave& save, const void* data, int32_t length, std::string* reason = nullptr);

// Puts the temporary in the target's place; false when that failed (the
// temporary then still exists; reason gets the system's words).
bool MoveIntoPlace(PendingSave& save, std::string* reason = nullptr);

// Gives the target a second name (save.backup), so it can be put back after
// a group's later file failed; false where the file system has none.
bool KeepSecondName(PendingSave& save);
// Puts the second name back in the target's place.
void RestoreSecondName(PendingSave& save);

void RemoveFile(const std::string& path);

// How many times folders were read for the letter-case look-up so far (none
// where names are found without regard to case by the system).
int64_t FolderReadings();

}  // namespace shell::file_system
