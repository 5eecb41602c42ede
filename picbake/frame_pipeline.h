// Frames converted and staged side by side by helper threads and the run's
// thread, put in place in frame order by the run's thread.
//
// Each thread takes the next frame not yet handed out, converts it in its
// own workspace and writes its files to their temporaries (staging: the
// heavier half of a frame's work, which thus runs on every thread, each
// building the 680 KB of the S05 image and preview in its own cache; a run
// without previews neither builds nor writes them). The run's thread takes the frames
// in order and puts their files in place, so files appear, and checkpoints
// come, in frame order, one frame at a time; while the frame it is to take
// next is not staged, it converts and stages the next frame not yet handed
// out instead of waiting. Frames stay at most Lookahead frames ahead of the
// frame being taken, each staged in the slot it waits in. Once a frame is
// staged and taken, the frames no conversion in flight or to come can reach
// are released from the window before any further frame is handed out; so
// with Lookahead + 2 × PixelReach slots the window never makes a conversion
// wait. Stopping waits for the frames under way, ends the helpers (from then
// on nothing reads the frames) and drops the files of the frames not taken.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "picbake/frame_conversion.h"
#include "picbake/frame_window.h"

namespace picbake {

class FramePipeline {
 public:
  // Writes converted frame f's files (built in files) to their temporaries,
  // into staged (dropping what staged held); on any of the threads, for
  // several frames at once.
  using StageFiles = std::function<void(int32_t f, const FrameOutput& output, OutputFiles& files, StagedFrame& staged)>;

  // How many frames may be staged ahead of the one being taken.
  static int32_t Lookahead(int threads);

  // Converts and stages frames first..last on `threads` threads (the run's
  // thread and threads − 1 helpers), the pixels taken from window; thread i
  // (the run's thread 0) works in memory's workspace, output and files i.
  FramePipeline(const FrameStore& frames, FrameWindow& window, ConversionMemory& memory,
                const ConversionSettings& settings, SceneJudge& judge, int threads, int32_t first, int32_t last,
                StageFiles stage);
  ~FramePipeline();
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  // Frame f staged, to be put in place by the caller before the next Take:
  // converts and stages other frames on the calling thread meanwhile.
  // Frames are taken one after another from first on, by the run's thread.
  StagedFrame& Take(int32_t f);

  // Ends the helpers once their current frames are staged, and drops the
  // files of every frame not put in place.
  void Stop();

 private:
  struct Slot {
    int32_t frame = -1;
    bool ready = false;
    StagedFrame staged;
  };

  struct Thread {
    FrameWorkspace& workspace;
    FrameOutput& output;
    OutputFiles& files;
  };

  void Work(Thread thread);
  // Under the lock: whether a frame may be handed out now.
  bool MayClaim() const { return next_claim_ <= last_ && next_claim_ < taking_ + lookahead_; }
  // Converts and stages frame f (just claimed) into its slot, the lock let go meanwhile.
  void Process(int32_t f, Thread& thread, std::unique_lock<std::mutex>& lock);

  const FrameStore& frames_;
  FrameWindow& window_;
  const ConversionSettings& settings_;
  SceneJudge& judge_;
  const int32_t last_;
  const int32_t lookahead_;
  const int32_t reach_;
  Thread own_thread_;
  const StageFiles stage_;

  std::mutex mutex_;
  std::condition_variable frame_ready_;
  std::condition_variable room_free_;
  int32_t next_claim_;
  int32_t taking_;  // the frame being taken (or taken last): the frames before it are in place
  bool stopping_ = false;
  std::vector<Slot> slots_;  // frame f waits in slot f mod lookahead
  std::vector<std::thread> threads_;
};

}  // namespace picbake
