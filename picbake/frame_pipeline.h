// Frames converted ahead of the writer by helper threads and by the writer
// itself.
//
// The run's thread takes the outputs in frame order and writes them itself,
// so files and checkpoints keep their order. While the frame it is to write
// next is not ready, it converts the next frame not yet handed out instead of
// waiting (so n converting threads are n − 1 helpers and the run's thread,
// and none idles while another frame could be converted). Conversions stay
// at most Lookahead frames ahead of the writer, each straight into the slot
// its frame's output waits in. Once a frame is taken, the frames no
// conversion in flight or to come can reach are released from the window
// before any further frame is handed out; so with Lookahead + 2 × PixelReach
// slots the window never makes a conversion wait. Stopping waits for the
// frames under way and ends the helpers: from then on nothing reads the
// frames.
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
  // How many frames may be converted ahead of the writer.
  static int32_t Lookahead(int threads);

  // Converts frames first..last on `threads` threads (the run's thread and
  // threads − 1 helpers), the pixels taken from window; the run's thread
  // works in memory's workspace 0, helper i in workspace i, and frame f's
  // output waits in memory's output f mod Lookahead.
  FramePipeline(const FrameStore& frames, FrameWindow& window, ConversionMemory& memory,
                const ConversionSettings& settings, SceneJudge& judge, int threads, int32_t first, int32_t last);
  ~FramePipeline();
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  // Frame f's output, swapped with output: converts other frames on the
  // calling thread meanwhile. Frames are taken one after another from first
  // on, by the run's thread.
  void Take(int32_t f, FrameOutput& output);

  // Ends the helpers once their current frames are done.
  void Stop();

 private:
  struct Slot {
    int32_t frame = -1;
    bool ready = false;
    FrameOutput output;
  };

  void Work(FrameWorkspace& workspace);
  // Under the lock: whether a frame may be handed out now.
  bool MayClaim() const { return next_claim_ <= last_ && next_claim_ < next_take_ + lookahead_; }
  // Converts frame f (just claimed) into its slot, the lock let go meanwhile.
  void Convert(int32_t f, FrameWorkspace& workspace, std::unique_lock<std::mutex>& lock);

  const FrameStore& frames_;
  FrameWindow& window_;
  const ConversionSettings& settings_;
  SceneJudge& judge_;
  const int32_t last_;
  const int32_t lookahead_;
  const int32_t reach_;
  FrameWorkspace& own_workspace_;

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
