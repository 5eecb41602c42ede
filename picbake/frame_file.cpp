#include "picbake/frame_file.h"

#include <algorithm>

#include "shell/file_system.h"
#include "shell/message_detail.h"
#include "shell/whole_file.h"

namespace picbake {
namespace {

// Closes the file whatever way the reading ends.
struct OpenFile {
  shell::file_system::InputFile file;
  ~OpenFile() { shell::file_system::Close(file); }
};

}  // namespace

std::string ReadFrameFile(std::string_view path, uint8_t* buffer, int32_t buffer_bytes, FrameRecord& record,
                          shell::FileIdentity& identity, shell::MessageDetail* detail, shell::FileOutcome* opened) {
  std::string reason;
  auto refuse = [&](std::string message) {
    if (detail != nullptr) *detail = {std::string(path), reason};
    return message;
  };
  OpenFile open;
  int64_t size = 0;
  const shell::FileOutcome outcome = shell::file_system::OpenForReading(path, open.file, size, &reason);
  if (opened != nullptr) *opened = outcome;
  if (outcome != shell::FileOutcome::kNone) return refuse(shell::FileMessage(outcome));
  if (!shell::IdentifyOpenFile(open.file, identity)) {
    reason = "its identity could not be read";
    return refuse(std::string(shell::kCannotOpenFile));
  }
  if (size > INT32_MAX) {
    reason = shell::FileSizeText(size);
    return refuse(std::string(shell::kFileTooLarge));
  }
  const auto length = static_cast<int32_t>(size);
  // Loading an empty file whole asks the work memory for no bytes, which it
  // refuses: the same message here, where only the header is read.
  if (length == 0) {
    reason = "the file is empty";
    return refuse(std::string(shell::kNoMemory));
  }

  // One read takes the header and, where they follow it (as they mostly
  // do), the rows too; CheckFrame reads no byte beyond the 54 header bytes,
  // nor beyond the bytes a shorter file has.
  if (buffer_bytes < format::kBmpHeaderBytes) {
    reason = "no room to read it into";
    return refuse(std::string(shell::kReadError));
  }
  const int32_t first_read = std::min(length, buffer_bytes);
  if (!shell::file_system::ReadAt(open.file, 0, buffer, first_read, &reason)) {
    return refuse(std::string(shell::kReadError));
  }
  const std::string message = CheckFrame(buffer, length, record, &reason);
  if (!message.empty()) return refuse(message);
  const int64_t rows = static_cast<int64_t>(record.height) * record.stride;
  if (format::kBmpHeaderBytes + rows > buffer_bytes) {
    reason = "its pixel rows are larger than the frame's when it was first read";
    return refuse(std::string(shell::kReadError));
  }
  const bool rows_read = record.pixel_offset == format::kBmpHeaderBytes && format::kBmpHeaderBytes + rows <= first_read;
  if (!rows_read &&
      !shell::file_system::ReadAt(open.file, record.pixel_offset, buffer + format::kBmpHeaderBytes, rows, &reason)) {
    return refuse(std::string(shell::kReadError));
  }
  record.bytes = nullptr;
  record.length = length;
  return {};
}

FrameRecord FrameInBuffer(const FrameRecord& record, const uint8_t* buffer) {
  FrameRecord in_buffer = record;
  in_buffer.bytes = buffer;
  in_buffer.pixel_offset = format::kBmpHeaderBytes;
  return in_buffer;
}

int32_t FrameBufferBytes(const FrameRecord& record) { return format::kBmpHeaderBytes + record.height * record.stride; }

}  // namespace picbake
