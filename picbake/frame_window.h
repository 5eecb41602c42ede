// The pixels of the frames around those being converted, read again from
// their files as pass 2 comes to them, but for the first frames of the
// range: when the window is made before pass 1, pass 1 reads those straight
// into its slots and pass 2 converts them from there.
//
// The window has a fixed number of slots, each the buffer of one frame.
// Frames are read when first asked for, into the slot freed last (so the
// slots touched are as few as the frames ever held at once), and stay until
// the window is told that no conversion needs them any more (ReleaseBelow).
// With slots ≥ frames in flight + 2 × PixelReach, a frame asked for always
// finds a free slot (see FramePipeline).
//
// A frame is checked again as it is read. If its file cannot be read or now
// fails the checks, asking for the frame gives the message pass 1 would have
// given; if it passes but is no longer the file pass 1 read (another file,
// size, modification or status time, geometry or length), the message is
// "読込エラー": its colours were counted from other pixels, so converting it
// or comparing with it would mix two pictures.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "picbake/frame_survey.h"
#include "picbake/scene_judgement.h"
#include "shell/work_memory.h"

namespace picbake {

class FrameWindow : public FramePixels {
 public:
  // The frames of survey, read from base + number + ".bmp", in `slots` slots
  // (at most one per frame). The slots' memory is taken at once from a
  // private table with the same largest grant as work; Ready() tells whether
  // it was granted.
  FrameWindow(std::string_view base, const FrameSurvey& survey, int32_t slots, const shell::WorkBlockTable& work);
  // A window made before pass 1 for frames first..first + frames − 1, each
  // slot as large as any frame can be. Pass 1 reads frame first + i into
  // SurveyBuffer(i) where there is one; once it has read every frame
  // (survey then holds them), KeepSurveyed makes those frames ready, so
  // pass 2 converts them from the bytes pass 1 checked and counted.
  FrameWindow(std::string_view base, const FrameSurvey& survey, int32_t first, int32_t frames, int32_t slots,
              const shell::WorkBlockTable& work);
  uint8_t* SurveyBuffer(int32_t i);  // null past the slots or the frames
  void KeepSurveyed();
  FrameWindow(const FrameWindow&) = delete;
  FrameWindow& operator=(const FrameWindow&) = delete;

  bool Ready() const { return memory_ != nullptr; }
  int32_t Slots() const { return static_cast<int32_t>(slots_.size()); }

  // Frame g with its bytes: read into a free slot when not there yet (once;
  // a failure is kept and given to every later asker). Waits while no slot
  // is free, or another thread is reading g. Safe from several threads.
  std::string Find(int32_t g, const FrameRecord*& frame) override;

  // Frames before g are no longer needed: their slots may take other frames.
  void ReleaseBelow(int32_t g);

  // While on, every wait for a free slot ends at once with "中止しました"
  // (the pipeline stopping its helpers, after which nobody frees slots).
  void StopWaits(bool on);

  // How many times frames were read, and how many slots were ever used (for
  // tests and the benchmark).
  int64_t Reads() const;
  int32_t SlotsUsed() const;

 private:
  enum class State { kEmpty, kReading, kReady, kFailed };
  struct Slot {
    int32_t frame = -1;
    State state = State::kEmpty;
    std::string message;
    FrameRecord record;
    uint8_t* bytes = nullptr;
  };

  std::string ReadInto(int32_t g, Slot& slot) const;
  void TakeMemory(int32_t frames, int32_t slots, int32_t slot_bytes, const shell::WorkBlockTable& work);

  const std::string base_;
  const FrameSurvey& survey_;
  shell::WorkBlockTable table_{1};
  uint8_t* memory_ = nullptr;
  int32_t slot_bytes_ = 0;
  std::vector<Slot> slots_;
  std::vector<int32_t> slot_of_;  // by frame − first: its slot, or −1
  std::vector<int32_t> free_;     // free slots, the one to take next last
  int32_t slots_used_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int32_t released_below_;
  bool waits_stopped_ = false;
  int64_t reads_ = 0;
};

}  // namespace picbake
