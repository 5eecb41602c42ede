/*
 * Reads files into work blocks, and saves them so that a target changes only after its new bytes
 * are complete. A save has two halves: staging prepares and writes a temporary, then placing moves
 * it onto the target. The temporary's name in PendingSave links the halves: while it is set a file
 * is waiting, and placing or discarding clears it. A group is staged completely before its first
 * move, holds stop requests during the moves, and undoes the earlier ones when one fails.
 */
#include "shell/whole_file.h"

#include <cstring>
#include <vector>

#include "shell/file_system.h"
#include "shell/stop_signals.h"
#include "shell/text.h"

namespace shell {
namespace file_system {

// Index just after the last separator, 0 when there is none: "C:/d/mov.bin" gives 5. A path ending
// in a separator gives its full size, an empty name.
size_t NameStart(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i;
  }
  return 0;
}

// The separator stays on, so "/a" gives "/" and not an empty text; a bare name gives the current
// folder.
std::string FolderOf(std::string_view path) {
  size_t start = NameStart(path);
  if (start == 0) return ".";
  return std::string(path.substr(0, start));
}

}  // namespace file_system

namespace {

using file_system::PendingSave;

// Shared by all saves and read without a lock, so set it while no other thread is saving. Null
// means no check.
SaveHook save_hook = nullptr;

// The file as the caller named it and why it failed.
void Describe(MessageDetail* detail, std::string_view path, std::string reason) {
  if (detail == nullptr) return;
  detail->file = std::string(path);
  detail->reason = std::move(reason);
}

// Lengths are int32_t here, which sets the limit.
std::string TooLargeReason(int64_t size) {
  return FileSizeText(size) + "; at most " + GroupedNumber(INT32_MAX) + " can be read";
}

// Can be called repeatedly: an empty name means there is nothing to remove. The file goes before
// its ticket is given up, so the ticket covers it until then.
void DiscardTemporary(PendingSave& save) {
  if (save.temporary.empty()) return;
  file_system::RemoveFile(save.temporary);
  ForgetTemporaryFile(save.ticket);
  save.temporary.clear();
  save.ticket = -1;
}

// The temporary, written whole and checked; removed again on any failure,
// and when the program is stopping.
FileOutcome WriteChecked(PendingSave& save, const void* data, int32_t length, std::string& reason) {
  FileOutcome outcome = file_system::WriteTemporary(save, data, length, &reason);
  // Each step runs only while the outcome is still kNone, so the first failure is the one
  // reported. The hook is given no reason text to fill.
  if (outcome == FileOutcome::kNone && save_hook != nullptr) outcome = save_hook(save.temporary);
  // Asked after the write, so a request that arrived while a long file was being written still
  // prevents its placing.
  if (outcome == FileOutcome::kNone && StopSignalSeen() != 0) outcome = FileOutcome::kCancelled;
  if (outcome != FileOutcome::kNone) DiscardTemporary(save);
  return outcome;
}

FileOutcome PutInPlace(PendingSave& save, std::string& reason) {
  if (!file_system::MoveIntoPlace(save, &reason)) {
    DiscardTemporary(save);
    return FileOutcome::kCannotCreate;
  }
  // After the move the temporary's name no longer belongs to this save. Clearing it keeps a later
  // discard, such as the one in ~StagedFile, from removing whatever bears that name.
  ForgetTemporaryFile(save.ticket);
  save.temporary.clear();
  save.ticket = -1;
  return FileOutcome::kNone;
}

// Null data is accepted with length 0, which writes an empty file.
bool ValidBytes(const void* data, int32_t length) { return length >= 0 && (length == 0 || data != nullptr); }

// Opens the file and measures it; a failure names the file and the reason.
FileOutcome OpenToRead(std::string_view path, file_system::InputFile& file, int64_t& size, MessageDetail* detail) {
  // After kNone the caller must Close the file on every path; after a failure the callers return
  // without closing.
  std::string reason;
  const FileOutcome outcome = file_system::OpenForReading(path, file, size, &reason);
  if (outcome != FileOutcome::kNone) Describe(detail, path, reason);
  return outcome;
}

}  // namespace

FileOutcome LoadWholeFileOutcome(WorkBlockTable& table, std::string_view path, int32_t extra, uint8_t*& block,
                                 int32_t& length, MessageDetail* detail) {
  if (extra < 0) extra = 0;
  file_system::InputFile file;
  int64_t size = 0;
  if (const FileOutcome opened = OpenToRead(path, file, size, detail); opened != FileOutcome::kNone) return opened;
  // Also keeps the int32_t sum length + extra below from overflowing: a file of 2147483647 bytes
  // with extra 1 is refused here.
  if (size > INT32_MAX || size + static_cast<int64_t>(extra) > INT32_MAX) {
    file_system::Close(file);
    Describe(detail, path, TooLargeReason(size));
    return FileOutcome::kTooLarge;
  }
  length = static_cast<int32_t>(size);
  // Reached by an empty file only when extra is 0 as well; with extra 16 it goes on to a block of
  // 16 bytes and length 0.
  if (length + extra == 0) {
    // A block of no bytes is never granted: an empty file ends here, every
    // block of the table given back as for a run that ends for memory.
    file_system::Close(file);
    ReleaseAllWork(table);
    block = nullptr;
    Describe(detail, path, "the file is empty");
    return FileOutcome::kNoMemory;
  }
  block = static_cast<uint8_t*>(AllocWork(table, length + extra));
  if (block == nullptr) {
    file_system::Close(file);
    Describe(detail, path, "no memory for " + GroupedNumber(int64_t{length} + extra) + " bytes");
    return FileOutcome::kNoMemory;
  }
  std::string reason;
  const bool read = file_system::ReadAt(file, 0, block, length, &reason);
  file_system::Close(file);
  // Done whether or not the read worked. After a read error block and length stay set, and the
  // block is still granted in table.
  std::memset(block + length, 0, static_cast<size_t>(extra));
  if (read) return FileOutcome::kNone;
  Describe(detail, path, reason);
  return FileOutcome::kReadError;
}

std::string LoadWholeFile(WorkBlockTable& table, std::string_view path, int32_t extra, uint8_t*& block,
                          int32_t& length, MessageDetail* detail) {
  return FileMessage(LoadWholeFileOutcome(table, path, extra, block, length, detail));
}

FileOutcome MeasureFileOutcome(std::string_view path, int32_t& length, MessageDetail* detail) {
  file_system::InputFile file;
  int64_t size = 0;
  if (const FileOutcome opened = OpenToRead(path, file, size, detail); opened != FileOutcome::kNone) return opened;
  file_system::Close(file);
  if (size > INT32_MAX) {
    Describe(detail, path, TooLargeReason(size));
    return FileOutcome::kTooLarge;
  }
  // Set on success only; a failure leaves the caller's value alone.
  length = static_cast<int32_t>(size);
  return FileOutcome::kNone;
}

std::string MeasureFile(std::string_view path, int32_t& length, MessageDetail* detail) {
  return FileMessage(MeasureFileOutcome(path, length, detail));
}

std::string ReadFilePart(std::string_view path, int64_t offset, int32_t length, uint8_t* into,
                         MessageDetail* detail) {
  // Bad arguments are refused before the file is opened, and without a detail.
  if (offset < 0 || length < 0 || (length > 0 && into == nullptr)) return std::string(kReadError);
  file_system::InputFile file;
  int64_t size = 0;
  if (const FileOutcome opened = OpenToRead(path, file, size, detail); opened != FileOutcome::kNone) {
    return FileMessage(opened);
  }
  // A file too short for the whole part is not read at all, leaving the buffer untouched: with 100
  // bytes, offset 80 and length 30, the detail says that 110 were expected.
  const bool whole = offset + length <= size;
  std::string reason;
  const bool read = whole && file_system::ReadAt(file, offset, into, length, &reason);
  file_system::Close(file);
  if (read) return {};
  // The file is shorter than when it was measured: it changed meanwhile.
  Describe(detail, path, whole ? reason : FileSizeText(size) + "; " + GroupedNumber(offset + length) + " were expected");
  return std::string(kReadError);
}

void SetSaveHook(SaveHook hook) { save_hook = hook; }

namespace {

FileOutcome Stage(std::string_view path, const void* data, int32_t length, StagedFile& staged,
                  MessageDetail* detail) {
  // A reused StagedFile may still own a temporary. It has to go before save is reset, or its name
  // would be lost and the file left behind.
  DropStagedFile(staged);
  staged.path = std::string(path);
  staged.save = {};
  if (path.empty() || !ValidBytes(data, length)) {
    Describe(detail, path, "nothing to write");
    return FileOutcome::kCannotCreate;
  }
  std::string reason;
  FileOutcome outcome = file_system::PrepareSave(path, staged.save, &reason);
  if (outcome == FileOutcome::kNone) outcome = WriteChecked(staged.save, data, length, reason);
  if (outcome != FileOutcome::kNone && outcome != FileOutcome::kCancelled) Describe(detail, path, reason);
  return outcome;
}

FileOutcome PlaceOne(StagedFile& staged, MessageDetail* detail) {
  // True after a failed stage, a drop or an earlier placing, so placing the same file twice fails
  // the second time.
  if (staged.save.temporary.empty()) {
    Describe(detail, staged.path, "nothing was written");
    return FileOutcome::kCannotCreate;
  }
  if (StopSignalSeen() != 0) {
    DiscardTemporary(staged.save);
    return FileOutcome::kCancelled;
  }
  std::string reason;
  const FileOutcome outcome = PutInPlace(staged.save, reason);
  if (outcome != FileOutcome::kNone) Describe(detail, staged.path, reason);
  return outcome;
}

FileOutcome PlaceGroup(std::span<StagedFile> staged, MessageDetail* detail) {
  auto drop_all = [&staged] {
    for (StagedFile& file : staged) DiscardTemporary(file.save);
  };
  // One file without a temporary refuses the whole group before any target is touched, and the
  // other temporaries are dropped.
  for (const StagedFile& file : staged) {
    if (file.save.temporary.empty()) {
      drop_all();
      Describe(detail, file.path, "nothing was written");
      return FileOutcome::kCannotCreate;
    }
  }
  // Every file is whole in its temporary. The replaced files keep a second
  // name until all are in place, so a failed replacement can put them back;
  // stop requests wait meanwhile. (Where the file system has no second names
  // the group is put in place without that safety.)
  StopSignalsHeld held;
  // Asked once the hold has begun, so a request that came before it still cancels while nothing
  // has been replaced.
  if (StopSignalSeen() != 0) {
    drop_all();
    return FileOutcome::kCancelled;
  }
  // Only replaced files need their old contents kept; an entry the group creates is undone by
  // removing it.
  for (StagedFile& file : staged) {
    if (!file.save.creates_entry) file_system::KeepSecondName(file.save);
  }
  FileOutcome outcome = FileOutcome::kNone;
  std::string reason;
  size_t placed = 0;
  // On a failure placed ends one past the file that failed, because the increment still runs. If
  // the second of three fails, placed is 2: staged[1] is named in the detail and only staged[0] is
  // undone.
  for (; placed < staged.size() && outcome == FileOutcome::kNone; ++placed) {
    outcome = PutInPlace(staged[placed].save, reason);
  }
  if (outcome != FileOutcome::kNone) {
    Describe(detail, staged[placed - 1].path, reason);
    for (size_t i = 0; i + 1 < placed; ++i) {
      PendingSave& save = staged[i].save;
      if (!save.backup.empty()) {
        file_system::RestoreSecondName(save);
        // Cleared so that the last loop does not remove a backup that has just been put back.
        save.backup.clear();
      } else if (save.creates_entry) {
        file_system::RemoveFile(save.target);
      }
    }
    // Removes the temporaries of the files whose turn never came; the failed one was discarded by
    // PutInPlace.
    drop_all();
  }
  // Runs on success and failure alike. After success the second names hold the old contents; after
  // a failure those still set belong to targets that were not replaced.
  for (StagedFile& file : staged) {
    if (!file.save.backup.empty()) file_system::RemoveFile(file.save.backup);
    file.save.backup.clear();
  }
  return outcome;
}

}  // namespace

FileOutcome SaveWholeFileOutcome(std::string_view path, const void* data, int32_t length, MessageDetail* detail) {
  // Its destructor discards any temporary left when this function returns.
  StagedFile staged;
  const FileOutcome outcome = Stage(path, data, length, staged, detail);
  return outcome == FileOutcome::kNone ? PlaceOne(staged, detail) : outcome;
}

std::string SaveWholeFile(std::string_view path, const void* data, int32_t length, MessageDetail* detail) {
  return FileMessage(SaveWholeFileOutcome(path, data, length, detail));
}

FileOutcome StageWholeFileOutcome(std::string_view path, const void* data, int32_t length, StagedFile& staged,
                                  MessageDetail* detail) {
  return Stage(path, data, length, staged, detail);
}

std::string StageWholeFile(std::string_view path, const void* data, int32_t length, StagedFile& staged,
                           MessageDetail* detail) {
  return FileMessage(Stage(path, data, length, staged, detail));
}

FileOutcome PlaceStagedFileOutcome(StagedFile& staged, MessageDetail* detail) { return PlaceOne(staged, detail); }

std::string PlaceStagedFile(StagedFile& staged, MessageDetail* detail) { return FileMessage(PlaceOne(staged, detail)); }

void DropStagedFile(StagedFile& staged) { DiscardTemporary(staged.save); }

StagedFile::~StagedFile() { DropStagedFile(*this); }

FileOutcome PlaceStagedFilesOutcome(std::span<StagedFile> staged, MessageDetail* detail) {
  return PlaceGroup(staged, detail);
}

std::string PlaceStagedFiles(std::span<StagedFile> staged, MessageDetail* detail) {
  return FileMessage(PlaceGroup(staged, detail));
}

FileOutcome SaveWholeFilesOutcome(std::span<const FileToSave> files, MessageDetail* detail) {
  // All arguments are checked before the first target is prepared, so a bad entry at the end costs
  // no writing.
  for (const FileToSave& file : files) {
    if (file.path.empty() || !ValidBytes(file.data, file.length)) {
      Describe(detail, file.path, "nothing to write");
      return FileOutcome::kCannotCreate;
    }
  }
  // Built at full size because StagedFile can be neither copied nor moved, which rules out growing
  // the vector.
  std::vector<StagedFile> staged(files.size());
  FileOutcome outcome = FileOutcome::kNone;
  std::string reason;
  size_t failed = 0;  // the file of the first failure
  // Every target is prepared before any bytes are written. As in PlaceGroup, failed ends one past
  // the failing file, hence files[failed - 1] below.
  for (; failed < files.size() && outcome == FileOutcome::kNone; ++failed) {
    staged[failed].path = files[failed].path;
    outcome = file_system::PrepareSave(files[failed].path, staged[failed].save, &reason);
  }
  for (size_t i = 0; i < files.size() && outcome == FileOutcome::kNone; ++i) {
    // Keeps the same one-past meaning for the write loop.
    failed = i + 1;
    outcome = WriteChecked(staged[i].save, files[i].data, files[i].length, reason);
  }
  if (outcome != FileOutcome::kNone) {
    // WriteChecked discarded the failing file's temporary; this removes those written before it.
    for (StagedFile& file : staged) DiscardTemporary(file.save);
    if (outcome != FileOutcome::kCancelled) Describe(detail, files[failed - 1].path, reason);
    return outcome;
  }
  return PlaceGroup(staged, detail);
}

std::string SaveWholeFiles(std::span<const FileToSave> files, MessageDetail* detail) {
  return FileMessage(SaveWholeFilesOutcome(files, detail));
}

}  // namespace shell
