/*
 * Turns an outcome code into its message through one switch that names each code. The views
 * returned refer to constants, so callers may keep them.
 */
#include "shell/file_outcome.h"

#include "shell/progress.h"

namespace shell {

std::string_view FileOutcomeText(FileOutcome outcome) {
  switch (outcome) {
    case FileOutcome::kNone:
      return {};
    case FileOutcome::kNotFound:
      return kFileNotFound;
    case FileOutcome::kCannotOpen:
      return kCannotOpenFile;
    case FileOutcome::kNoMemory:
      return kNoMemory;
    case FileOutcome::kReadError:
      return kReadError;
    case FileOutcome::kCannotCreate:
      return kCannotCreateFile;
    case FileOutcome::kWriteError:
      return kWriteError;
    case FileOutcome::kTooLarge:
      return kFileTooLarge;
    case FileOutcome::kCancelled:
      return kCancelledMessage;
  }
  // Reached only by a value outside the enumeration, which then reads as a file that cannot be
  // opened.
  return kCannotOpenFile;
}

}  // namespace shell
