#include "picbake/frame_pipeline.h"

#include <utility>

namespace picbake {

FramePipeline::FramePipeline(const FrameStore& store, const ConversionSettings& settings, SceneJudge& judge,
                             int workers, int32_t first, int32_t last)
    : store_(store),
      settings_(settings),
      judge_(judge),
      last_(last),
      lookahead_(2 * (workers > 0 ? workers : 1)),
      next_claim_(first),
      next_take_(first),
      slots_(static_cast<size_t>(lookahead_)) {
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

FramePipeline::~FramePipeline() { Stop(); }

void FramePipeline::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  room_free_.notify_all();
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

void FramePipeline::Take(int32_t f, FrameOutput& output) {
  Slot& slot = slots_[static_cast<size_t>(f % lookahead_)];
  {
    std::unique_lock<std::mutex> lock(mutex_);
    frame_ready_.wait(lock, [&] { return slot.ready && slot.frame == f; });
    std::swap(output, slot.output);
    slot.ready = false;
    next_take_ = f + 1;
  }
  room_free_.notify_all();
}

void FramePipeline::Work() {
  FrameWorkspace workspace;
  FrameOutput output;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    room_free_.wait(lock, [&] { return stopping_ || next_claim_ > last_ || next_claim_ < next_take_ + lookahead_; });
    if (stopping_ || next_claim_ > last_) return;
    const int32_t f = next_claim_++;
    lock.unlock();
    ConvertFrame(store_, f, settings_, judge_, workspace, output);
    lock.lock();
    Slot& slot = slots_[static_cast<size_t>(f % lookahead_)];
    slot.frame = f;
    std::swap(slot.output, output);
    slot.ready = true;
    frame_ready_.notify_all();
  }
}

}  // namespace picbake
