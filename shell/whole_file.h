// Whole-file reading into one work block and whole-file writing.
//
// Each returns its message text (shell/file_outcome.h); the empty text means
// success, and on a failure the detail (when asked for) names the file as
// given and the reason in words ("no such file", "the file is 1,234 bytes;
// ...", the system's reason). A stop ("中止しました") gives no detail. A
// caller that decides by what happened asks the ...Outcome form for the
// code instead of comparing texts. Names are matched
// without regard to ASCII letter case when the exact name does not exist, so a
// series written as "0000.S05" is found as "0000.s05" (the folder part of the
// path is taken as given).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shell/file_outcome.h"
#include "shell/file_system.h"
#include "shell/message_detail.h"
#include "shell/work_memory.h"

namespace shell {

// Reads the file at path into a new work block of length + extra bytes, the
// extra bytes set to zero. On an open failure block and length keep their
// values; from the size on, length is set, then block (null when refused).
std::string LoadWholeFile(WorkBlockTable& table, std::string_view path, int32_t extra,
                          uint8_t*& block, int32_t& length, MessageDetail* detail = nullptr);
FileOutcome LoadWholeFileOutcome(WorkBlockTable& table, std::string_view path, int32_t extra, uint8_t*& block,
                                 int32_t& length, MessageDetail* detail = nullptr);

// The length of the file at path, found as LoadWholeFile finds the file
// (the same messages when it cannot be opened, "ファイルが大きすぎます" from
// 2 GiB on), without reading it.
std::string MeasureFile(std::string_view path, int32_t& length, MessageDetail* detail = nullptr);
FileOutcome MeasureFileOutcome(std::string_view path, int32_t& length, MessageDetail* detail = nullptr);

// Reads length bytes of the file at path from offset into `into`: a piece of
// a file too large to be worth holding whole. The loader's messages; a file
// that ends before offset + length gives "読込エラー".
std::string ReadFilePart(std::string_view path, int64_t offset, int32_t length, uint8_t* into,
                         MessageDetail* detail = nullptr);

// Creates or replaces the file at path with exactly length bytes. The bytes go
// to a temporary file in the same folder that replaces the target only when
// all were written, so a failure never leaves a half-written file behind.
// Once a stop request has arrived (shell/stop_signals.h) the temporary is
// removed instead and the text is "中止しました": the program is stopping,
// and what it was writing is not left behind.
std::string SaveWholeFile(std::string_view path, const void* data, int32_t length, MessageDetail* detail = nullptr);
FileOutcome SaveWholeFileOutcome(std::string_view path, const void* data, int32_t length,
                                 MessageDetail* detail = nullptr);

// A file written whole to its temporary and not yet in place: the first half
// of SaveWholeFile, so that several threads can write files side by side and
// one puts them in place in the order they are to appear. A staged file
// that is neither placed nor dropped drops its temporary when it goes.
struct StagedFile {
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  std::string path;  // as the caller named it
  file_system::PendingSave save;
};

// Writes the bytes for path to a temporary beside it, checked: "" or the
// message (the detail names path). Nothing is left behind on a failure.
std::string StageWholeFile(std::string_view path, const void* data, int32_t length, StagedFile& staged,
                           MessageDetail* detail = nullptr);
FileOutcome StageWholeFileOutcome(std::string_view path, const void* data, int32_t length, StagedFile& staged,
                                  MessageDetail* detail = nullptr);

// Puts a staged file in its target's place: "" or the message, the detail
// naming the file. Once a stop request has arrived the temporary is removed
// instead and the text is "中止しました". Either way the temporary is gone.
std::string PlaceStagedFile(StagedFile& staged, MessageDetail* detail = nullptr);
FileOutcome PlaceStagedFileOutcome(StagedFile& staged, MessageDetail* detail = nullptr);

// Removes a staged file's temporary, if it has one.
void DropStagedFile(StagedFile& staged);

// Puts staged files that belong together in place, in their order: all of
// them or none. Should a replacement fail, the files already replaced get
// their old contents back and the entries this group created go again.
// "" when all are in place, else the first failure's message (the detail
// names its file); "中止しました" once a stop request has arrived, nothing
// placed. Either way no temporary is left.
std::string PlaceStagedFiles(std::span<StagedFile> staged, MessageDetail* detail = nullptr);
FileOutcome PlaceStagedFilesOutcome(std::span<StagedFile> staged, MessageDetail* detail = nullptr);

// One file of a group that belongs together.
struct FileToSave {
  std::string path;
  const void* data = nullptr;
  int32_t length = 0;
};

// Creates or replaces files that belong together (a stream and its index):
// all of them or none. Every target is checked and every file written whole
// to its temporary before the first one replaces its target, then they are
// placed as PlaceStagedFiles places them. The message of the first failure,
// "" when all are in place; the detail names the file that failed.
std::string SaveWholeFiles(std::span<const FileToSave> files, MessageDetail* detail = nullptr);
FileOutcome SaveWholeFilesOutcome(std::span<const FileToSave> files, MessageDetail* detail = nullptr);

// A check run on every temporary once its bytes are written, before it
// replaces its target; an outcome other than kNone fails that write with it.
// Tests use it to fail a write or to send a stop request mid-save.
using SaveHook = FileOutcome (*)(std::string_view temporary_path);
void SetSaveHook(SaveHook hook);

// The path to use for an existing file: path itself when it exists, else an
// entry of its folder whose name differs only in ASCII letter case, else path.
std::string ResolveLetterCase(std::string_view path);

// Whether path names an existing folder.
bool IsFolder(std::string_view path);

// Whether path names an existing file (not a folder), its name's letter case
// resolved as the loader resolves it.
bool IsFile(std::string_view path);

}  // namespace shell
