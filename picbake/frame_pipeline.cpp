/*
 * Converts and stages frames on several threads while handing them back in order. Helpers in Work
 * and the caller in Take claim numbers from one counter under the mutex, and Process converts and
 * stages with the lock let go. A ring of slots carries the results: raising the frame being taken
 * makes room for claims, and a filled slot wakes the taker.
 */
#include "picbake/frame_pipeline.h"

#include <utility>

namespace picbake {

int32_t FramePipeline::Lookahead(int threads) { return 2 * (threads > 0 ? threads : 1); }

FramePipeline::FramePipeline(const FrameStore& frames, FrameWindow& window, ConversionMemory& memory,
                             const ConversionSettings& settings, SceneJudge& judge, int threads, int32_t first,
                             int32_t last, StageFiles stage)
    : frames_(frames),
      window_(window),
      settings_(settings),
      judge_(judge),
      last_(last),
      lookahead_(Lookahead(threads)),
      reach_(PixelReach(settings.scene_limit)),
      own_thread_{memory.Workspace(0), memory.Output(0), memory.Files(0)},
      stage_(std::move(stage)),
      next_claim_(first),
      taking_(first),
      slots_(static_cast<size_t>(lookahead_)) {
  for (int i = 1; i < threads; ++i) {
    threads_.emplace_back([this, thread = Thread{memory.Workspace(i), memory.Output(i), memory.Files(i)}] {
      Work(thread);
    });
  }
}

FramePipeline::~FramePipeline() { Stop(); }

// The window's waits are ended before joining, since a helper blocked there for a free slot could
// otherwise hold up the join for good. They are allowed again afterwards, and with the thread list
// emptied a second call, such as the destructor's, finds nothing to join.
void FramePipeline::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  room_free_.notify_all();
  window_.StopWaits(true);
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  window_.StopWaits(false);
  for (Slot& slot : slots_) ClearStagedFrame(slot.staged);
}

void FramePipeline::Process(int32_t f, Thread& thread, std::unique_lock<std::mutex>& lock) {
  // The slot of f is free: frame f − lookahead is in place.
  Slot& slot = slots_[static_cast<size_t>(f % lookahead_)];
  lock.unlock();
  ConvertFrame(frames_, window_, f, settings_, judge_, thread.workspace, thread.output);
  stage_(f, thread.output, thread.files, slot.staged);
  lock.lock();
  slot.frame = f;
  slot.ready = true;
  frame_ready_.notify_all();
}

StagedFrame& FramePipeline::Take(int32_t f) {
  Slot& slot = slots_[static_cast<size_t>(f % lookahead_)];
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // The frame before f is in place: its slot may take a frame again.
    taking_ = f;
    // With four threads the lookahead is 8: taking frame 10 opens claims up to 17, which goes into
    // slot 1, the one frame 9 has left.
    room_free_.notify_all();
    while (!(slot.ready && slot.frame == f)) {
      if (MayClaim()) {
        Process(next_claim_++, own_thread_, lock);
      } else {
        frame_ready_.wait(lock);
      }
    }
    slot.ready = false;
  }
  // Every frame up to f is converted; those in flight and to come are above f.
  window_.ReleaseBelow(f + 1 - reach_);
  return slot.staged;
}

void FramePipeline::Work(Thread thread) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    room_free_.wait(lock, [&] { return stopping_ || next_claim_ > last_ || MayClaim(); });
    if (stopping_ || next_claim_ > last_) return;
    Process(next_claim_++, thread, lock);
  }
}

}  // namespace picbake
