// Decoded sound mixed to mono 16-bit samples at one rate (libswresample).
#pragma once

#include <cstdint>

#include "media/frame.h"
#include "media/outcome.h"

struct SwrContext;

namespace media {

class MonoConverter {
 public:
  explicit MonoConverter(int rate) : rate_(rate) {}
  ~MonoConverter();
  MonoConverter(const MonoConverter&) = delete;
  MonoConverter& operator=(const MonoConverter&) = delete;

  bool started() const { return context_ != nullptr; }
  // Set up for the channels, sample format and rate of the first frame (a
  // layout the file does not say is taken as the usual one of its channel
  // count). kNoMemory or kNotConvertible.
  Outcome Start(const Frame& first);
  // Converts frame's samples (null: what the filter still holds, or what did
  // not fit before) into out, at most room; got is how many came out.
  Outcome Convert(const Frame* frame, int16_t* out, int room, int& got);

 private:
  int rate_;
  SwrContext* context_ = nullptr;
};

}  // namespace media
