// reelmake's clip times: the --start and --duration texts, the time text of
// its messages and the picture counts made from times. A text that is read
// gives a time of zero or more; the message text of that time reads back to
// within its rounding to a tenth; the pictures of it are counted without
// overflow, the last one starting within the time and the next one not.
// Any time a file may give (a length, a packet's time, whatever its size or
// sign) becomes a message text and a picture count without overflow.
//
// Input: see ReadClipTimeInput in fuzz/input_layouts.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/input_layouts.h"
#include "reelmake/clip_time.h"

namespace {

// ClipTimeText shows tenths of a second: half a tenth either way.
constexpr int64_t kTextRounding = reelmake::kMicrosecondsPerSecond / 20;

void CheckReadTime(std::string_view text) {
  int64_t microseconds = -1;
  const std::string message = reelmake::ReadClipTime(text, microseconds);
  if (!message.empty()) {
    fuzz::Require(microseconds == -1, "a refused text leaves the time as it was");
    return;
  }
  fuzz::Require(microseconds >= 0, "a time read is zero or more");

  const std::string shown = reelmake::ClipTimeText(microseconds);
  int64_t back = -1;
  fuzz::Require(reelmake::ReadClipTime(shown, back).empty(), "the text of a time read is read back");
  fuzz::Require(back >= microseconds - kTextRounding && back <= microseconds + kTextRounding,
                "the text of a time reads back within its rounding to a tenth");

  const int64_t pictures = reelmake::PicturesIn(microseconds);
  fuzz::Require(pictures >= 0, "a picture count is zero or more");
  if (microseconds == 0) {
    fuzz::Require(pictures == 0, "no time, no picture");
    return;
  }
  fuzz::Require(pictures >= 1, "a part of a picture counts as one");
  fuzz::Require(reelmake::PictureOffset(pictures - 1) <= microseconds, "the last picture starts within the time");
  fuzz::Require(reelmake::PictureOffset(pictures) >= microseconds, "the picture after the last starts at its end or later");
}

void CheckAnyTime(int64_t microseconds) {
  const std::string shown = reelmake::ClipTimeText(microseconds);
  fuzz::Require(!shown.empty(), "every time has a text");
  if (microseconds <= 0) {
    fuzz::Require(shown == reelmake::ClipTimeText(0), "a time before the start is shown as the start");
    fuzz::Require(reelmake::PicturesIn(microseconds) == 0, "no time, no picture");
    return;
  }
  fuzz::Require(reelmake::PicturesIn(microseconds) >= 1, "a part of a picture counts as one");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::ClipTimeInput input = fuzz::ReadClipTimeInput(data, size);
  CheckReadTime(std::string_view(reinterpret_cast<const char*>(input.text.data()), input.text.size()));
  CheckAnyTime(input.any_time);
  return 0;
}
