#include "picbake/frame_window.h"

#include <algorithm>

#include "picbake/frame_file.h"
#include "shell/progress.h"
#include "shell/whole_file.h"

namespace picbake {
namespace {

constexpr int32_t kSlotAlignment = 64;

// The bytes of one slot: the largest frame of the survey, rounded up.
int32_t SlotBytes(const FrameSurvey& survey) {
  int32_t largest = kFrameHeaderBytes;
  for (const FrameRecord& record : survey.store.frames) largest = std::max(largest, FrameBufferBytes(record));
  return (largest + kSlotAlignment - 1) / kSlotAlignment * kSlotAlignment;
}

bool SameFileGeometry(const FrameRecord& a, const FrameRecord& b) {
  return a.length == b.length && a.width == b.width && a.height == b.height && a.stride == b.stride &&
         a.pixel_offset == b.pixel_offset && a.info_header_size == b.info_header_size;
}

}  // namespace

FrameWindow::FrameWindow(std::string_view base, const FrameSurvey& survey, int32_t slots,
                         const shell::WorkBlockTable& work)
    : base_(base), survey_(survey), released_below_(survey.store.first) {
  const auto frames = static_cast<int32_t>(survey.store.frames.size());
  const int32_t count = std::clamp(slots, 1, std::max(frames, 1));
  const int32_t slot_bytes = SlotBytes(survey);
  table_.largest_grant = work.largest_grant;
  const int64_t total = static_cast<int64_t>(count) * slot_bytes;
  if (total > INT32_MAX) return;
  memory_ = static_cast<uint8_t*>(shell::AllocWork(table_, static_cast<int32_t>(total)));
  if (memory_ == nullptr) return;
  slots_.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) slots_[static_cast<size_t>(i)].bytes = memory_ + static_cast<int64_t>(i) * slot_bytes;
}

std::string FrameWindow::ReadInto(int32_t g, Slot& slot) const {
  const auto i = static_cast<size_t>(g - survey_.store.first);
  FrameRecord record;
  shell::FileIdentity identity;
  std::string message = ReadFrameFile(InputFrameName(base_, g), slot.bytes, record, identity);
  if (!message.empty()) return message;
  const FrameRecord& surveyed = survey_.store.frames[i];
  if (!(identity == survey_.files[i]) || !SameFileGeometry(record, surveyed)) return std::string(shell::kReadError);
  slot.record = FrameInBuffer(surveyed, slot.bytes);
  return {};
}

std::string FrameWindow::Find(int32_t g, const FrameRecord*& frame) {
  Slot& slot = slots_[static_cast<size_t>(g - survey_.store.first) % slots_.size()];
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (slot.frame == g && slot.state == State::kReady) {
      frame = &slot.record;
      return {};
    }
    if (slot.frame == g && slot.state == State::kFailed) return slot.message;
    const bool free = slot.state == State::kEmpty || (slot.frame != g && slot.state != State::kReading &&
                                                     slot.frame < released_below_);
    if (free) break;
    // Another thread reads g, or the slot holds a frame still needed.
    if (slot.frame != g && waits_stopped_) return std::string(shell::kCancelledMessage);
    changed_.wait(lock);
  }
  slot.frame = g;
  slot.state = State::kReading;
  reads_ += 1;
  lock.unlock();
  // Only this thread touches the slot until it is marked read: the others
  // wait for the state to change.
  std::string message = ReadInto(g, slot);
  lock.lock();
  slot.state = message.empty() ? State::kReady : State::kFailed;
  slot.message = message;
  changed_.notify_all();
  if (!message.empty()) return message;
  frame = &slot.record;
  return {};
}

void FrameWindow::ReleaseBelow(int32_t g) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (g <= released_below_) return;
    released_below_ = g;
  }
  changed_.notify_all();
}

void FrameWindow::StopWaits(bool on) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waits_stopped_ = on;
  }
  changed_.notify_all();
}

int64_t FrameWindow::Reads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return reads_;
}

}  // namespace picbake
