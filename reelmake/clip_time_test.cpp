#include "reelmake/clip_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace reelmake {
namespace {

constexpr int64_t kSecond = kMicrosecondsPerSecond;

TEST(ReadClipTime, ReadsTheThreeForms) {
  struct Case {
    const char* text;
    int64_t microseconds;
  } cases[] = {
      {"0", 0},
      {"90", 90 * kSecond},
      {"1:30", 90 * kSecond},
      {"0:01:30.5", 90 * kSecond + kSecond / 2},
      {"2.25", 2 * kSecond + kSecond / 4},
      {"1:00:00", 3600 * kSecond},
      {"0.000001", 1},
  };
  for (const Case& c : cases) {
    int64_t value = -1;
    EXPECT_EQ(ReadClipTime(c.text, value), "") << c.text;
    EXPECT_EQ(value, c.microseconds) << c.text;
  }
}

TEST(ReadClipTime, RefusesWhatIsNotATime) {
  for (const char* text : {"", "abc", "-5", "1:60", "1:60:00", "1:2:3:4", "1.", ".5", "1.1234567", "1::2", "5s",
                           "99999999999"}) {
    int64_t value = 7;
    EXPECT_NE(ReadClipTime(text, value), "") << text;
    EXPECT_EQ(value, 7) << text;
  }
}

TEST(ClipTimeText, MinutesOrHours) {
  EXPECT_EQ(ClipTimeText(0), "0:00.0");
  EXPECT_EQ(ClipTimeText(90 * kSecond + kSecond / 2), "1:30.5");
  EXPECT_EQ(ClipTimeText(8000 * kSecond / 30), "4:26.7");
  EXPECT_EQ(ClipTimeText(3723 * kSecond), "1:02:03.0");
}

// A damaged file may state any time: the largest one still has its text (it
// overflowed by the rounding's half tenth).
TEST(ClipTimeText, TheLargestTime) {
  EXPECT_EQ(ClipTimeText(INT64_MAX), "2562047788:00:54.8");
  EXPECT_EQ(ClipTimeText(INT64_MIN), "0:00.0");
}

TEST(PicturesIn, APartOfAPictureCountsAsOne) {
  EXPECT_EQ(PicturesIn(0), 0);
  EXPECT_EQ(PicturesIn(1), 1);
  EXPECT_EQ(PicturesIn(kSecond), 30);
  EXPECT_EQ(PicturesIn(10 * kSecond + 10000), 301);
}

// A damaged file may state any length: the largest one still gives its
// count (it overflowed by the 30 pictures a second).
TEST(PicturesIn, TheLargestTimes) {
  EXPECT_EQ(PicturesIn(INT64_MAX), int64_t{9223372036854} * 30 + 24);  // 0.775807 s: 24 pictures
  EXPECT_EQ(PicturesIn(INT64_MAX / 30 + 1), int64_t{307445734561} * 30 + 25);
  EXPECT_EQ(PicturesIn(INT64_MIN), 0);
}

// Plays frames at the given times through the timeline: for each picture,
// the number of the frame it shows.
std::vector<int> PicturesOf(const std::vector<int64_t>& times, int64_t end, int64_t first, int64_t limit) {
  PictureTimeline timeline(first, limit);
  std::vector<int> shown;
  for (size_t n = 0; n < times.size(); ++n) {
    const int64_t count = timeline.FrameArrives(times[n]);
    for (int64_t i = 0; i < count; ++i) shown.push_back(static_cast<int>(n) - 1);
  }
  const int64_t count = timeline.ClipEnds(end);
  for (int64_t i = 0; i < count; ++i) shown.push_back(static_cast<int>(times.size()) - 1);
  return shown;
}

std::vector<int64_t> EvenTimes(double rate, int count, int64_t offset = 0) {
  std::vector<int64_t> times;
  for (int n = 0; n < count; ++n) times.push_back(offset + std::llround(n * kSecond / rate));
  return times;
}

// Every picture shows a frame presented within half a picture of its time,
// and there are 30 pictures a second of clip time.
void ExpectThirtyASecond(const std::vector<int64_t>& times, int64_t end, const char* what) {
  const std::vector<int> shown = PicturesOf(times, end, 0, 100000);
  EXPECT_NEAR(static_cast<double>(shown.size()), static_cast<double>(end) * 30 / kSecond, 1.0) << what;
  for (size_t k = 0; k < shown.size(); ++k) {
    ASSERT_GE(shown[k], 0) << what;
    const int64_t due = PictureOffset(static_cast<int64_t>(k));
    const int64_t start = times[static_cast<size_t>(shown[k])];
    const int64_t next = static_cast<size_t>(shown[k]) + 1 < times.size() ? times[static_cast<size_t>(shown[k]) + 1] : end;
    // Nearest: the frame's time on screen reaches within half a picture of the picture's time.
    EXPECT_LE(start, due + kSecond / 60) << what << " picture " << k;
    EXPECT_GE(next, due - kSecond / 60) << what << " picture " << k;
  }
}

TEST(PictureTimeline, ThirtyPicturesASecondAtAnyRate) {
  for (double rate : {24.0, 25.0, 30.0, 30000.0 / 1001, 50.0, 60.0}) {
    const int frames = static_cast<int>(rate * 3);
    ExpectThirtyASecond(EvenTimes(rate, frames), std::llround(frames * kSecond / rate), "even rate");
  }
}

TEST(PictureTimeline, ClipsOfThirtyAndSixtyGiveTheirFramesInOrder) {
  const std::vector<int> thirty = PicturesOf(EvenTimes(30, 30), kSecond, 0, 1000);
  ASSERT_EQ(thirty.size(), 30u);
  for (int k = 0; k < 30; ++k) EXPECT_EQ(thirty[static_cast<size_t>(k)], k);
  const std::vector<int> sixty = PicturesOf(EvenTimes(60, 60), kSecond, 0, 1000);
  ASSERT_EQ(sixty.size(), 30u);
  for (int k = 0; k < 30; ++k) EXPECT_EQ(sixty[static_cast<size_t>(k)], 2 * k);
}

TEST(PictureTimeline, UnevenFramesKeepTheirTiming) {
  // A frame held for half a second, then quick ones, then a long one.
  const std::vector<int64_t> times = {0, kSecond / 2, kSecond / 2 + 10000, kSecond / 2 + 20000, kSecond};
  ExpectThirtyASecond(times, 2 * kSecond, "uneven");
  const std::vector<int> shown = PicturesOf(times, 2 * kSecond, 0, 1000);
  EXPECT_EQ(shown[14], 0);
  EXPECT_EQ(shown[30], 4);
  EXPECT_EQ(shown.back(), 4);
}

TEST(PictureTimeline, StartsAtTheFirstPictureTime) {
  // From 1 s on: frames before it give no picture.
  const std::vector<int> shown = PicturesOf(EvenTimes(30, 60), 2 * kSecond, kSecond, 1000);
  ASSERT_EQ(shown.size(), 30u);
  EXPECT_EQ(shown.front(), 30);
  EXPECT_EQ(shown.back(), 59);
}

TEST(PictureTimeline, PicturesBeforeTheFirstFrameShowIt) {
  const std::vector<int> shown = PicturesOf(EvenTimes(30, 30, kSecond / 10), kSecond + kSecond / 10, 0, 1000);
  ASSERT_GE(shown.size(), 33u);
  EXPECT_EQ(shown[0], 0);
  EXPECT_EQ(shown[2], 0);
  EXPECT_EQ(shown[4], 1);
}

TEST(PictureTimeline, StopsAtTheLimit) {
  PictureTimeline timeline(0, 10);
  int64_t given = 0;
  for (const int64_t time : EvenTimes(30, 60)) given += timeline.FrameArrives(time);
  given += timeline.ClipEnds(2 * kSecond);
  EXPECT_EQ(given, 10);
  EXPECT_TRUE(timeline.full());
}

TEST(PictureTimeline, NoFrameNoPicture) {
  PictureTimeline timeline(0, 10);
  EXPECT_EQ(timeline.ClipEnds(kSecond), 0);
}

}  // namespace
}  // namespace reelmake
