#include "picbake/frame_pipeline.h"

#include <utility>

namespace picbake {

int32_t FramePipeline::Lookahead(int threads) { return 2 * (threads > 0 ? threads : 1); }

FramePipeline::FramePipeline(const FrameStore& frames, FrameWindow& window, ConversionMemory& memory,
                             const ConversionSettings& settings, SceneJudge& judge, int threads, int32_t first,
                             int32_t last)
    : frames_(frames),
      window_(window),
      settings_(settings),
      judge_(judge),
      last_(last),
      lookahead_(Lookahead(threads)),
      reach_(PixelReach(settings.scene_limit)),
      own_workspace_(memory.Workspace(0)),
      next_claim_(first),
      next_take_(first),
      slots_(static_cast<size_t>(lookahead_)) {
  for (int32_t i = 0; i < lookahead_; ++i) slots_[static_cast<size_t>(i)].output = memory.Output(i);
  for (int i = 1; i < threads; ++i) {
    FrameWorkspace& workspace = memory.Workspace(i);
    threads_.emplace_back([this, &workspace] { Work(workspace); });
  }
}

FramePipeline::~FramePipeline() { Stop(); }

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
}

void FramePipeline::Convert(int32_t f, FrameWorkspace& workspace, std::unique_lock<std::mutex>& lock) {
  // The slot of f is free: frame f − lookahead has been taken.
  Slot& slot = slots_[static_cast<size_t>(f % lookahead_)];
  lock.unlock();
  ConvertFrame(frames_, window_, f, settings_, judge_, workspace, slot.output);
  lock.lock();
  slot.frame = f;
  slot.ready = true;
  frame_ready_.notify_all();
}

void FramePipeline::Take(int32_t f, FrameOutput& output) {
  Slot& slot = slots_[static_cast<size_t>(f % lookahead_)];
  {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!(slot.ready && slot.frame == f)) {
      if (MayClaim()) {
        Convert(next_claim_++, own_workspace_, lock);
      } else {
        frame_ready_.wait(lock);
      }
    }
    std::swap(output, slot.output);
    slot.ready = false;
  }
  // Every frame up to f is converted; those in flight and to come are above f.
  window_.ReleaseBelow(f + 1 - reach_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    next_take_ = f + 1;
  }
  room_free_.notify_all();
}

void FramePipeline::Work(FrameWorkspace& workspace) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    room_free_.wait(lock, [&] { return stopping_ || next_claim_ > last_ || MayClaim(); });
    if (stopping_ || next_claim_ > last_) return;
    Convert(next_claim_++, workspace, lock);
  }
}

}  // namespace picbake
