// Pass 1 of a run: every frame of the range read, checked and its colours
// counted before anything is written. What later needs of a frame is kept:
// its record (geometry and histogram, no bytes) and the identity of its file;
// the pixels are read again when the frame is converted (FrameWindow), but
// for the frames pass 1 read straight into the window's slots.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "picbake/bmp_frame.h"
#include "shell/file_identity.h"
#include "shell/file_outcome.h"
#include "shell/message_detail.h"

namespace picbake {

struct FrameSurvey {
  FrameStore store;                         // every record's bytes null
  std::vector<shell::FileIdentity> files;   // the same order
  shell::MessageDetail failure;             // the frame file of the first failure and why, when one failed
  // What the first failure was where its file or a stop ended it: kNotFound
  // (or another code of opening) for a frame's file, kCancelled for a stop;
  // kNone for a frame that failed its checks, or none that failed.
  shell::FileOutcome failure_outcome = shell::FileOutcome::kNone;
};

// Reads frames start..end (names from base), checks each and counts its
// histogram; stops at the first failure and returns its text ("" when every
// frame is in survey). With several threads the frames are read side by
// side with the same result: the first failure in frame order, the frames
// before it in survey. stop_requested, when given, is asked before each
// frame (from the reading threads); once it answers true the survey ends
// with shell::kCancelledMessage. buffer_for, when given, may name a buffer
// (kFrameBufferBytes long, one of its own for each frame) to read frame
// start + i into and leave there; null means the reader's own buffer.
std::string SurveyFrameRange(std::string_view base, int32_t start, int32_t end, FrameSurvey& survey,
                             int threads = 1, const std::function<bool()>& stop_requested = {},
                             const std::function<uint8_t*(int32_t i)>& buffer_for = {});

}  // namespace picbake
