#include "reelmake/stream_range.h"

#include <gtest/gtest.h>

#include "reelmake/clip_time.h"
#include "shell/test_language.h"

namespace reelmake {
namespace {

// Kept frames of records of `length` bytes, one every `every` pictures.
std::vector<reelplay::KeptFrame> Frames(int count, int32_t length, int every) {
  std::vector<reelplay::KeptFrame> frames;
  for (int i = 0; i < count; ++i) {
    reelplay::KeptFrame frame;
    frame.source_frame = static_cast<int64_t>(i) * every;
    frame.position = i * length;
    frame.record_length = length;
    frames.push_back(frame);
  }
  return frames;
}

TEST(StreamBeyondRange, SaysHowMuchOfThePartFits) {
  constexpr int64_t kRange = 12582912;
  struct Case {
    int64_t stream_bytes;
    int count;
    int32_t length;
    int every;
    int64_t start;
    std::string says;  // "" for a stream that fits
  } cases[] = {
      {kRange, 1, static_cast<int32_t>(kRange), 1, 0, ""},
      // 1,000-byte records every 3 pictures: 12,582 fit, the next one starts
      // at picture 37,746, 20:58.2 in, so 20:58 of the part fit.
      {kRange + 1, 20000, 1000, 3, 0, "the first 20:58.0 of the part fit: choose a shorter part, e.g. --duration 20:58.0"},
      {20000000, 20000, 1000, 3, 90 * kMicrosecondsPerSecond, "--duration 20:58.0 with --start 1:30.0"},
      // The first record alone is beyond the range: nothing fits.
      {kRange + 5, 1, static_cast<int32_t>(kRange + 5), 1, 0, "the first 0:00.0 of the part fit"},
  };
  const shell::EnglishMessagesForTest english;
  for (const Case& c : cases) {
    const std::string message = StreamBeyondRange("clip.mp4", c.start, c.stream_bytes, Frames(c.count, c.length, c.every));
    if (c.says.empty()) {
      EXPECT_EQ(message, "");
      continue;
    }
    EXPECT_EQ(message.rfind("clip.mp4: the movie's stream is ", 0), 0u) << message;
    EXPECT_NE(message.find("beyond the 12,582,912 the player reads"), std::string::npos) << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
}

TEST(StreamBeyondRange, SpeaksTheUsersLanguage) {
  const shell::JapaneseMessagesForTest japanese;
  std::vector<reelplay::KeptFrame> frames(2);
  frames[1].source_frame = 60;
  frames[1].position = 12000000;
  frames[1].record_length = 600000;
  EXPECT_EQ(StreamBeyondRange("clip.mp4", 0, 12600000, frames),
            "clip.mp4: 動画のストリームが 12,600,000 バイトで、プレーヤーが読む 12,582,912 バイトを超えます。"
            "収まるのはこの部分の最初の 0:02.0 です: もっと短い部分にして下さい（例 --duration 0:02.0）");
}

}  // namespace
}  // namespace reelmake
