// One frame file read into a buffer of a fixed size: its 54 header bytes and
// its pixel rows, nothing else of the file.
//
// In the buffer the rows follow the header at once, so a frame's record
// there (FrameInBuffer) has its pixels at offset 54 whatever the file's
// pixel data offset; its length, information header size and geometry stay
// those of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "picbake/bmp_frame.h"
#include "shell/file_identity.h"
#include "shell/file_outcome.h"
#include "shell/message_detail.h"

namespace picbake {

// The largest buffer a checked frame needs.
inline constexpr int32_t kFrameBufferBytes = format::kBmpHeaderBytes + kMaxHeight * format::BmpStride(kMaxWidth);

// Reads the frame file at path into buffer (buffer_bytes long, at least the
// header's 54) and checks it: record gets the file's geometry and length
// (bytes null, the histogram untouched), identity the file's. The messages
// are the loader's and CheckFrame's: a file that cannot be opened or is too
// large, then the checks of the headers, then "読込エラー" for pixel rows
// that cannot be read or would not fit in the buffer (kFrameBufferBytes
// holds any frame that passes the checks). On a failure detail (when given)
// names the file and the reason, and opened (when given) the code of the
// file's opening (kNone once it is open, whatever follows).
std::string ReadFrameFile(std::string_view path, uint8_t* buffer, int32_t buffer_bytes, FrameRecord& record,
                          shell::FileIdentity& identity, shell::MessageDetail* detail = nullptr,
                          shell::FileOutcome* opened = nullptr);

// The record of a frame read into buffer by ReadFrameFile.
FrameRecord FrameInBuffer(const FrameRecord& record, const uint8_t* buffer);

// The bytes a frame of this geometry takes in a buffer.
int32_t FrameBufferBytes(const FrameRecord& record);

}  // namespace picbake
