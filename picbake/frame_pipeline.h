// Frames converted ahead of the writer on worker threads.
//
// The run's thread takes the outputs in frame order and writes them itself,
// so files and checkpoints keep their order; the workers stay at most
// Lookahead frames ahead of it, each converting straight into the slot its
// frame's output waits in. Once a frame is taken, the frames no conversion
// in flight or to come can reach are released from the window before any
// further frame is handed out; so with Lookahead + 2 × PixelReach slots the
// window never makes a worker wait. Stopping waits for the frames under way
// and ends the workers: from then on nothing reads the frames.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "picbake/frame_conversion.h"
#include "picbake/frame_window.h"

namespace picbake {

class FramePipeline {
 public:
  // How many frames the workers may convert ahead of the writer.
  static int32_t Lookahead(int workers);

  // Converts frames first..last on `workers` threads, the pixels taken from
  // window; worker i works in memory's workspace i, frame f's output waits
  // in memory's output f mod Lookahead.
  FramePipeline(const FrameStore& frames, FrameWindow& window, ConversionMemory& memory,
                const ConversionSettings& settings, SceneJudge& judge, int workers, int32_t first, int32_t last);
  ~FramePipeline();
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  // Waits for frame f and swaps its output with output. Frames are taken
  // one after another from first on.
  void Take(int32_t f, FrameOutput& output);

  // Ends the workers once their current frames are done.
  void Stop();

 private:
  struct Slot {
    int32_t frame = -1;
    bool ready = false;
    FrameOutput output;
  };

  void Work(FrameWorkspace& workspace);

  const FrameStore& frames_;
  FrameWindow& window_;
  const ConversionSettings& settings_;
  SceneJudge& judge_;
  const int32_t last_;
  const int32_t lookahead_;
  const int32_t reach_;

  std::mutex mutex_;
  std::condition_variable frame_ready_;
  std::condition_variable room_free_;
  int32_t next_claim_;
  int32_t next_take_;
  bool stopping_ = false;
  std::vector<Slot> slots_;  // frame f waits in slot f mod lookahead
  std::vector<std::thread> threads_;
};

}  // namespace picbake
