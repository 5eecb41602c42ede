// Frames converted ahead of the writer on worker threads.
//
// The run's thread takes the outputs in frame order and writes them itself,
// so files and checkpoints keep their order; the workers stay at most a few
// frames ahead. Stopping waits for the frames under way and ends the
// workers: from then on nothing reads the frame store.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "picbake/frame_conversion.h"

namespace picbake {

class FramePipeline {
 public:
  // Converts frames first..last of store on `workers` threads.
  FramePipeline(const FrameStore& store, const ConversionSettings& settings, SceneJudge& judge, int workers,
                int32_t first, int32_t last);
  ~FramePipeline();
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  // Waits for frame f and moves its output into output. Frames are taken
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

  void Work();

  const FrameStore& store_;
  const ConversionSettings& settings_;
  SceneJudge& judge_;
  const int32_t last_;
  const int32_t lookahead_;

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
