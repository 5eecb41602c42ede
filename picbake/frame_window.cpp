/*
 * Keeps the pixels of a moving range of frames in a fixed set of slots cut from one block. Find
 * looks a frame up in a table from frame to slot and, when it has none, takes a free slot and
 * reads the file with the lock let go. ReleaseBelow returns slots to the free list and wakes the
 * waiting threads. One mutex guards the table, the free list and the slot states.
 */
#include "picbake/frame_window.h"

#include <algorithm>

#include "picbake/frame_file.h"
#include "shell/progress.h"
#include "shell/whole_file.h"

namespace picbake {
namespace {

constexpr int32_t kSlotAlignment = 64;

// Rounds up to a multiple of 64: 54 gives 117 / 64 = 1, so 64 bytes, while 65 gives 128.
int32_t RoundedSlotBytes(int32_t bytes) { return (bytes + kSlotAlignment - 1) / kSlotAlignment * kSlotAlignment; }

// The bytes of one slot: the largest frame of the survey, rounded up.
int32_t SlotBytes(const FrameSurvey& survey) {
  int32_t largest = format::kBmpHeaderBytes;
  for (const FrameRecord& record : survey.store.frames) largest = std::max(largest, FrameBufferBytes(record));
  return RoundedSlotBytes(largest);
}

bool SameFileGeometry(const FrameRecord& a, const FrameRecord& b) {
  return a.length == b.length && a.width == b.width && a.height == b.height && a.stride == b.stride &&
         a.pixel_offset == b.pixel_offset && a.info_header_size == b.info_header_size;
}

}  // namespace

FrameWindow::FrameWindow(std::string_view base, const FrameSurvey& survey, int32_t slots,
                         const shell::WorkBlockTable& work)
    : base_(base), survey_(survey), released_below_(survey.store.first) {
  TakeMemory(static_cast<int32_t>(survey.store.frames.size()), slots, SlotBytes(survey), work);
}

// Find counts its table index from the survey's first frame, so that must equal first by the time
// a frame is looked up.
FrameWindow::FrameWindow(std::string_view base, const FrameSurvey& survey, int32_t first, int32_t frames,
                         int32_t slots, const shell::WorkBlockTable& work)
    : base_(base), survey_(survey), released_below_(first) {
  TakeMemory(frames, slots, RoundedSlotBytes(kFrameBufferBytes), work);
}

// Takes at least one slot and at most one per frame. When the total passes the 32-bit range or the
// memory is refused, it returns early: the slot list stays empty and Ready answers false.
void FrameWindow::TakeMemory(int32_t frames, int32_t slots, int32_t slot_bytes, const shell::WorkBlockTable& work) {
  const int32_t count = std::clamp(slots, 1, std::max(frames, 1));
  table_.largest_grant = work.largest_grant;
  const int64_t total = static_cast<int64_t>(count) * slot_bytes;
  if (total > INT32_MAX) return;
  memory_ = static_cast<uint8_t*>(shell::AllocWork(table_, static_cast<int32_t>(total)));
  if (memory_ == nullptr) return;
  slot_bytes_ = slot_bytes;
  slots_.resize(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) slots_[static_cast<size_t>(i)].bytes = memory_ + static_cast<int64_t>(i) * slot_bytes;
  slot_of_.assign(static_cast<size_t>(std::max(frames, 0)), -1);
  // Pushed in reverse, so that slot 0 is at the back and is taken first.
  for (int32_t i = count - 1; i >= 0; --i) free_.push_back(i);
}

uint8_t* FrameWindow::SurveyBuffer(int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= slots_.size() || static_cast<size_t>(i) >= slot_of_.size()) return nullptr;
  return slots_[static_cast<size_t>(i)].bytes;
}

void FrameWindow::KeepSurveyed() {
  std::lock_guard<std::mutex> lock(mutex_);
  const size_t kept = std::min({slots_.size(), slot_of_.size(), survey_.store.frames.size()});
  for (size_t i = 0; i < kept; ++i) {
    Slot& slot = slots_[i];
    slot.frame = survey_.store.first + static_cast<int32_t>(i);
    slot.state = State::kReady;
    slot.record = FrameInBuffer(survey_.store.frames[i], slot.bytes);
    slot_of_[i] = static_cast<int32_t>(i);
  }
  // Rebuilt from nothing, since the slots now filled were listed as free: with 5 slots and 3
  // frames kept, 4 and then 3 are pushed, so slot 3 goes next.
  free_.clear();
  for (size_t i = slots_.size(); i > kept; --i) free_.push_back(static_cast<int32_t>(i - 1));
  slots_used_ = std::max(slots_used_, static_cast<int32_t>(kept));
}

std::string FrameWindow::ReadInto(int32_t g, Slot& slot) const {
  const auto i = static_cast<size_t>(g - survey_.store.first);
  FrameRecord record;
  shell::FileIdentity identity;
  std::string message = ReadFrameFile(InputFrameName(base_, g), slot.bytes, slot_bytes_, record, identity);
  if (!message.empty()) return message;
  const FrameRecord& surveyed = survey_.store.frames[i];
  if (!(identity == survey_.files[i]) || !SameFileGeometry(record, surveyed)) return std::string(shell::kReadError);
  // The surveyed record is used, not the fresh one, because ReadFrameFile leaves the histogram
  // unfilled.
  slot.record = FrameInBuffer(surveyed, slot.bytes);
  return {};
}

// g must lie in the window's range. The reference into the table stays valid through the waits
// because the table keeps its size after construction, but its value may change, so each wake
// looks again from the start.
std::string FrameWindow::Find(int32_t g, const FrameRecord*& frame) {
  int32_t& held_in = slot_of_[static_cast<size_t>(g - survey_.store.first)];
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (held_in >= 0) {
      Slot& slot = slots_[static_cast<size_t>(held_in)];
      if (slot.state == State::kReady) {
        frame = &slot.record;
        return {};
      }
      if (slot.state == State::kFailed) return slot.message;
    } else if (!free_.empty()) {
      break;
    } else if (waits_stopped_) {
      return std::string(shell::kCancelledMessage);
    }
    // Another thread reads g, or no slot is free yet.
    changed_.wait(lock);
  }
  // The slot is claimed under the lock before reading, so a second asker for g sees it held and
  // waits instead of reading the file too.
  held_in = free_.back();
  free_.pop_back();
  slots_used_ = std::max(slots_used_, static_cast<int32_t>(slots_.size() - free_.size()));
  Slot& slot = slots_[static_cast<size_t>(held_in)];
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

// No thread may still be reading or using a frame below g: its slot is overwritten by the next
// frame, and the pointer Find gave leads into it. The mark only moves forward, so a smaller g
// frees nothing.
void FrameWindow::ReleaseBelow(int32_t g) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t first = survey_.store.first;
    const int32_t end = std::min(g, first + static_cast<int32_t>(slot_of_.size()));
    for (; released_below_ < end; ++released_below_) {
      int32_t& held_in = slot_of_[static_cast<size_t>(released_below_ - first)];
      if (held_in < 0) continue;
      slots_[static_cast<size_t>(held_in)].state = State::kEmpty;
      free_.push_back(held_in);
      held_in = -1;
    }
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

int32_t FrameWindow::SlotsUsed() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return slots_used_;
}

}  // namespace picbake
