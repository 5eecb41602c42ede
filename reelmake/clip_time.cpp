#include "reelmake/clip_time.h"

#include <algorithm>
#include <cstdio>

namespace reelmake {
namespace {

constexpr int kSecondsPerMinute = 60;
constexpr int kMinutesPerHour = 60;
constexpr int kMostFields = 3;  // hours, minutes, seconds
constexpr int kFractionDigits = 6;
constexpr int64_t kLongestTime = int64_t{100} * 3600 * kMicrosecondsPerSecond;  // far beyond any movie

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads whole digits into value; false when there are none or too many.
bool ReadWhole(std::string_view digits, int64_t& value) {
  if (digits.empty() || digits.size() > 9) return false;
  value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::string ReadClipTime(std::string_view text, int64_t& microseconds) {
  const std::string bad = "\"" + std::string(text) + "\" is not a time (SECONDS, M:SS or H:MM:SS, e.g. 90, 1:30, 0:01:30.5)";
  std::string_view rest = text;
  int64_t fields[kMostFields] = {};
  int count = 0;
  for (;;) {
    const size_t colon = rest.find(':');
    if (count == kMostFields) return bad;
    const std::string_view field = rest.substr(0, colon);
    if (colon == std::string_view::npos) {
      // The seconds: whole part and an optional fraction.
      const size_t point = field.find('.');
      int64_t whole = 0, fraction = 0;
      if (!ReadWhole(field.substr(0, point), whole)) return bad;
      if (point != std::string_view::npos) {
        const std::string_view digits = field.substr(point + 1);
        if (digits.empty() || digits.size() > kFractionDigits || !ReadWhole(digits, fraction)) return bad;
        for (size_t i = digits.size(); i < kFractionDigits; ++i) fraction *= 10;
      }
      if (count > 0 && whole >= kSecondsPerMinute) return bad;
      fields[count++] = whole * kMicrosecondsPerSecond + fraction;
      break;
    }
    int64_t value = 0;
    if (!ReadWhole(field, value)) return bad;
    if (count > 0 && value >= kMinutesPerHour) return bad;
    fields[count++] = value;
    rest = rest.substr(colon + 1);
  }
  int64_t total = 0;
  for (int i = 0; i < count - 1; ++i) {
    total = (total + fields[i]) * kSecondsPerMinute;
    if (total > kLongestTime) return bad;
  }
  total = total * kMicrosecondsPerSecond + fields[count - 1];
  if (total > kLongestTime) return bad;
  microseconds = total;
  return {};
}

std::string ClipTimeText(int64_t microseconds) {
  // Rounded to the nearest tenth from the remainder, so that no time a file
  // may state overflows.
  constexpr int64_t kTenth = kMicrosecondsPerSecond / 10;
  const int64_t from_start = std::max<int64_t>(microseconds, 0);
  const int64_t tenths = from_start / kTenth + (from_start % kTenth >= kTenth / 2 ? 1 : 0);
  const int64_t seconds = tenths / 10;
  const long long hours = seconds / 3600, minutes = seconds / 60 % 60, secs = seconds % 60, tenth = tenths % 10;
  char text[48];
  if (hours > 0) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%lld", hours, minutes, secs, tenth);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld.%lld", minutes, secs, tenth);
  }
  return text;
}

int64_t PictureOffset(int64_t k) {
  return (k * kMicrosecondsPerSecond + kPicturesPerSecond / 2) / kPicturesPerSecond;
}

int64_t PicturesIn(int64_t microseconds) {
  if (microseconds <= 0) return 0;
  // Whole seconds apart from the rest, so that no time a file may state overflows.
  const int64_t seconds = microseconds / kMicrosecondsPerSecond;
  const int64_t rest = microseconds % kMicrosecondsPerSecond;
  return seconds * kPicturesPerSecond + (rest * kPicturesPerSecond + kMicrosecondsPerSecond - 1) / kMicrosecondsPerSecond;
}

int64_t PictureTimeline::Give(int64_t count) {
  count = std::min(count, limit_ - given_);
  if (count < 0) count = 0;
  given_ += count;
  return count;
}

int64_t PictureTimeline::Boundary(int64_t k) const {
  // Picture k stays with the held frame once a frame is not nearer to it:
  // its time is at or beyond picture k's time plus half a picture.
  constexpr int64_t kHalvesPerSecond = 2 * kPicturesPerSecond;
  return first_ + ((2 * k + 1) * kMicrosecondsPerSecond + kHalvesPerSecond / 2) / kHalvesPerSecond;
}

bool PictureTimeline::CanGive(int64_t time, int64_t next) const {
  if (next <= time) return true;
  // The first boundary after time: picture k from about (time - first) / the
  // picture's time on, stepped past those at or before time.
  int64_t k = std::max<int64_t>(0, (time - first_) / (kMicrosecondsPerSecond / kPicturesPerSecond) - 2);
  while (Boundary(k) <= time) ++k;
  return Boundary(k) <= next;
}

int64_t PictureTimeline::FrameArrives(int64_t time) {
  int64_t count = 0;
  if (holding_) {
    while (given_ + count < limit_ && time >= Boundary(given_ + count)) ++count;
  }
  holding_ = true;
  return Give(count);
}

int64_t PictureTimeline::ClipEnds(int64_t end) {
  if (!holding_) return 0;
  // Pictures due more than half a picture before the end, so the clip's
  // length is rounded to whole pictures; a clip with a frame gives one at least.
  const int64_t last_due = end - kMicrosecondsPerSecond / (2 * kPicturesPerSecond);
  int64_t count = given_ == 0 ? 1 : 0;
  while (given_ + count < limit_ && Due(given_ + count) < last_due) ++count;
  return Give(count);
}

}  // namespace reelmake
