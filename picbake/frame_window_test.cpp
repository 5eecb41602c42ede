#include "picbake/frame_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "picbake/frame_difference.h"
#include "picbake/frame_file.h"
#include "picbake/frame_survey.h"
#include "picbake/reference/frame_range.h"
#include "picbake/test_frames.h"
#include "shell/progress.h"
#include "shell/test_folder.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace picbake {
namespace {

using testing::Bytes;

// Frame n of a small series: a ramp shifted by n, so every frame differs.
Bytes RampFrame(int n, int w = 8, int h = 3) {
  return testing::Bitmap(w, h, [n](int x, int y) {
    return samplegen::Rgb{static_cast<uint8_t>(30 * x + n), static_cast<uint8_t>(70 * y + 2 * n),
                          static_cast<uint8_t>(250 - 3 * n)};
  });
}

std::string FrameName(int n) { return "clip" + shell::FrameNumberText(n) + ".bmp"; }

struct Series {
  shell::TestFolder folder;
  explicit Series(const std::vector<Bytes>& files) {
    for (size_t n = 0; n < files.size(); ++n) folder.Write(FrameName(static_cast<int>(n)), files[n]);
  }
  std::string Base() const { return folder / "clip"; }
};

std::vector<Bytes> Ramps(int count) {
  std::vector<Bytes> files;
  for (int n = 0; n < count; ++n) files.push_back(RampFrame(n));
  return files;
}

// The survey keeps of every frame what loading it whole gives: geometry,
// length and histogram; larger information headers and bytes after the
// pixel rows included.
TEST(SurveyFrameRange, KeepsTheRecordsThatLoadingWholeFramesGives) {
  Bytes trailing = RampFrame(1);
  trailing.resize(trailing.size() + 500, 0xEE);
  const Series series({RampFrame(0), trailing, testing::WithInfoHeader(RampFrame(2, 12, 5), 124),
                       testing::SolidBitmap(256, 212, {9, 200, 77})});
  shell::WorkBlockTable work(16);
  FrameStore loaded;
  ASSERT_EQ(LoadFrameRange(series.Base(), 0, 3, work, loaded), "");
  for (int threads : {1, 2, 3}) {
    FrameSurvey survey;
    ASSERT_EQ(SurveyFrameRange(series.Base(), 0, 3, survey, threads), "") << threads;
    ASSERT_EQ(survey.store.frames.size(), 4u);
    ASSERT_EQ(survey.files.size(), 4u);
    for (int n = 0; n < 4; ++n) {
      const FrameRecord& a = survey.store.frame(n);
      const FrameRecord& b = loaded.frame(n);
      EXPECT_EQ(a.bytes, nullptr);
      EXPECT_EQ(a.length, b.length) << n;
      EXPECT_EQ(a.width, b.width) << n;
      EXPECT_EQ(a.height, b.height) << n;
      EXPECT_EQ(a.pixel_offset, b.pixel_offset) << n;
      EXPECT_EQ(a.info_header_size, b.info_header_size) << n;
      EXPECT_EQ(a.histogram, b.histogram) << n;
      EXPECT_EQ(survey.files[n].size, b.length) << n;
    }
  }
}

// One reader or several: the first failure in frame order, the frames
// before it kept, the same messages as loading whole frames.
TEST(SurveyFrameRange, ReadersSideBySideGiveTheFirstFailure) {
  struct Case {
    const char* what;
    int bad;       // the frame replaced (or removed when bytes is empty)
    Bytes bytes;
    int missing;   // a second frame removed, -1: none
    std::string_view message;
    shell::FileOutcome outcome;  // the code of a failure that was the file's own
    bool folder = false;         // the bad frame's name is a folder's
  };
  Bytes short_rows = RampFrame(4);
  short_rows.resize(short_rows.size() - 1);
  const Case cases[] = {
      {"all present", -1, {}, -1, "", shell::FileOutcome::kNone},
      {"frame 5 missing", 5, {}, -1, "ファイルが見つかりません", shell::FileOutcome::kNotFound},
      {"frame 2 too wide, frame 3 missing", 2, RampFrame(2, 258, 1), 3, kWidthNotMultipleOf4, shell::FileOutcome::kNone},
      {"frame 6 missing, frame 7 too high", 7, RampFrame(7, 4, 213), 6, "ファイルが見つかりません",
       shell::FileOutcome::kNotFound},
      {"frame 1 shorter than its headers", 1, Bytes(40, 0x42), -1, kCannotHandleFile, shell::FileOutcome::kNone},
      {"frame 4 one byte short of its rows", 4, short_rows, -1, kCannotHandleFile, shell::FileOutcome::kNone},
      {"frame 3 a folder", 3, {}, -1, "ファイルをオープンできません", shell::FileOutcome::kCannotOpen, true},
  };
  for (const Case& c : cases) {
    Series series(Ramps(8));
    if (c.bad >= 0 && c.bytes.empty()) std::filesystem::remove(series.folder.path() / FrameName(c.bad));
    if (c.folder) std::filesystem::create_directory(series.folder.path() / FrameName(c.bad));
    if (c.bad >= 0 && !c.bytes.empty()) series.folder.Write(FrameName(c.bad), c.bytes);
    if (c.missing >= 0) std::filesystem::remove(series.folder.path() / FrameName(c.missing));
    shell::WorkBlockTable work(16);
    FrameStore loaded;
    const std::string whole = LoadFrameRange(series.Base(), 0, 7, work, loaded);
    EXPECT_EQ(whole, c.message) << c.what;
    for (int threads : {1, 2, 3}) {
      FrameSurvey survey;
      EXPECT_EQ(SurveyFrameRange(series.Base(), 0, 7, survey, threads), c.message) << c.what << ", " << threads;
      EXPECT_EQ(survey.failure_outcome, c.outcome) << c.what << ", " << threads;
      EXPECT_EQ(survey.store.frames.size(), loaded.frames.size()) << c.what << ", " << threads;
      EXPECT_EQ(survey.files.size(), loaded.frames.size()) << c.what << ", " << threads;
    }
  }
}

TEST(SurveyFrameRange, AStopEndsItBeforeTheNextFrame) {
  const Series series(Ramps(30));
  for (int threads : {1, 2}) {
    std::atomic<int> asked{0};
    FrameSurvey survey;
    EXPECT_EQ(SurveyFrameRange(series.Base(), 0, 29, survey, threads, [&asked] { return ++asked > 4; }),
              shell::kCancelledMessage);
    EXPECT_EQ(survey.failure_outcome, shell::FileOutcome::kCancelled) << threads;
    EXPECT_LT(asked.load(), 30) << threads;
    EXPECT_LE(survey.store.frames.size(), 4u) << threads;
  }
}

FrameSurvey Surveyed(const Series& series, int count) {
  FrameSurvey survey;
  EXPECT_EQ(SurveyFrameRange(series.Base(), 0, count - 1, survey), "");
  return survey;
}

// A frame found in the window has the headers and pixel rows of its file.
void ExpectFileFrame(const Series& series, int n, const FrameRecord* frame) {
  ASSERT_NE(frame, nullptr) << n;
  shell::WorkBlockTable work(2);
  FrameStore loaded;
  ASSERT_EQ(LoadFrameRange(series.Base(), n, n, work, loaded), "");
  const FrameRecord& whole = loaded.frame(n);
  EXPECT_EQ(std::memcmp(frame->bytes, whole.bytes, format::kBmpHeaderBytes), 0) << n;
  EXPECT_EQ(frame->width, whole.width);
  EXPECT_EQ(frame->length, whole.length);
  EXPECT_EQ(frame->info_header_size, whole.info_header_size);
  EXPECT_EQ(FrameDifference(*frame, whole), 0) << n;
  EXPECT_EQ(frame->histogram, whole.histogram) << n;
}

// Frames asked for in order around a moving centre, released behind it:
// every frame is read once however small the window.
TEST(FrameWindow, ReadsEachFrameOnceWhenReleasedBehind) {
  const Series series(Ramps(40));
  const FrameSurvey survey = Surveyed(series, 40);
  constexpr int32_t kReach = 2;
  FrameWindow window(series.Base(), survey, 2 * kReach + 1, shell::WorkBlockTable(1));
  ASSERT_TRUE(window.Ready());
  EXPECT_EQ(window.Slots(), 2 * kReach + 1);
  for (int32_t f = 0; f < 40; ++f) {
    window.ReleaseBelow(f - kReach);
    for (int32_t g = std::max(0, f - kReach); g <= std::min(39, f + kReach); ++g) {
      const FrameRecord* frame = nullptr;
      ASSERT_EQ(window.Find(g, frame), "") << f << " " << g;
      if (g == f) ExpectFileFrame(series, g, frame);
    }
  }
  EXPECT_EQ(window.Reads(), 40);
  EXPECT_EQ(window.SlotsUsed(), 2 * kReach + 1);
}

// A window made before pass 1 keeps the frames pass 1 read into its slots:
// pass 2 finds them without reading, and reads only the frames past them,
// into the slots released behind it; multi-threaded pass 1 alike.
TEST(FrameWindow, KeepsTheFramesPassOneReadIntoItsSlots) {
  const Series series(Ramps(20));
  constexpr int32_t kSlots = 6;
  for (int threads : {1, 3}) {
    FrameSurvey survey;
    FrameWindow window(series.Base(), survey, 0, 20, kSlots, shell::WorkBlockTable(1));
    ASSERT_TRUE(window.Ready());
    EXPECT_EQ(window.SurveyBuffer(kSlots), nullptr);
    ASSERT_EQ(SurveyFrameRange(series.Base(), 0, 19, survey, threads, {},
                               [&window](int32_t i) { return window.SurveyBuffer(i); }),
              "");
    window.KeepSurveyed();
    EXPECT_EQ(window.SlotsUsed(), kSlots) << threads;
    for (int32_t f = 0; f < 20; ++f) {
      window.ReleaseBelow(f - 1);
      const FrameRecord* frame = nullptr;
      ASSERT_EQ(window.Find(f, frame), "") << f;
      ExpectFileFrame(series, f, frame);
      EXPECT_EQ(frame->histogram, survey.store.frames[static_cast<size_t>(f)].histogram) << f;
    }
    EXPECT_EQ(window.Reads(), 20 - kSlots) << threads;
    EXPECT_EQ(window.SlotsUsed(), kSlots) << threads;
  }
}

// Frames asked for only one at a time use one slot however many the window
// has: a freed slot is taken again before a fresh one.
TEST(FrameWindow, TakesTheSlotFreedLast) {
  const Series series(Ramps(12));
  const FrameSurvey survey = Surveyed(series, 12);
  FrameWindow window(series.Base(), survey, 8, shell::WorkBlockTable(1));
  for (int32_t f = 0; f < 12; ++f) {
    window.ReleaseBelow(f);
    const FrameRecord* frame = nullptr;
    ASSERT_EQ(window.Find(f, frame), "");
    ExpectFileFrame(series, f, frame);
  }
  EXPECT_EQ(window.SlotsUsed(), 1);
  EXPECT_EQ(window.Reads(), 12);
}

TEST(FrameWindow, HasAtMostOneSlotPerFrameAndHonoursTheLargestGrant) {
  const Series series({RampFrame(0), testing::WithInfoHeader(RampFrame(1, 16, 4), 108), RampFrame(2)});
  const FrameSurvey survey = Surveyed(series, 3);
  FrameWindow window(series.Base(), survey, 100, shell::WorkBlockTable(1));
  ASSERT_TRUE(window.Ready());
  EXPECT_EQ(window.Slots(), 3);
  for (int n : {2, 1, 0}) {
    const FrameRecord* frame = nullptr;
    ASSERT_EQ(window.Find(n, frame), "");
    ExpectFileFrame(series, n, frame);
  }
  shell::WorkBlockTable refusing(1);
  refusing.largest_grant = 100;
  EXPECT_FALSE(FrameWindow(series.Base(), survey, 3, refusing).Ready());
}

// Asking for a frame whose slot still holds a needed frame waits until that
// frame is released, or until waits are stopped.
TEST(FrameWindow, WaitsForItsSlotToBeReleased) {
  const Series series(Ramps(4));
  const FrameSurvey survey = Surveyed(series, 4);
  for (bool stop : {false, true}) {
    FrameWindow window(series.Base(), survey, 2, shell::WorkBlockTable(1));
    const FrameRecord* frame = nullptr;
    ASSERT_EQ(window.Find(0, frame), "");
    ASSERT_EQ(window.Find(1, frame), "");
    std::atomic<bool> done{false};
    std::string message = "not asked";
    const FrameRecord* third = nullptr;
    std::thread asker([&] {
      message = window.Find(2, third);
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load()) << "frame 2 took the slot of frame 0 while it was needed";
    if (stop) {
      window.StopWaits(true);
    } else {
      window.ReleaseBelow(1);
    }
    asker.join();
    if (stop) {
      EXPECT_EQ(message, shell::kCancelledMessage);
      window.StopWaits(false);
      window.ReleaseBelow(1);
      ASSERT_EQ(window.Find(2, third), "");
    } else {
      EXPECT_EQ(message, "");
    }
    ExpectFileFrame(series, 2, third);
    ASSERT_EQ(window.Find(1, frame), "");
    ExpectFileFrame(series, 1, frame);
  }
}

// Several threads asking for the same frames read each once.
TEST(FrameWindow, ThreadsAskingForOneFrameShareItsReading) {
  const Series series(Ramps(12));
  const FrameSurvey survey = Surveyed(series, 12);
  FrameWindow window(series.Base(), survey, 12, shell::WorkBlockTable(1));
  std::vector<std::thread> askers;
  std::atomic<int> failures{0};
  for (int t = 0; t < 3; ++t) {
    askers.emplace_back([&, t] {
      for (int i = 0; i < 12; ++i) {
        const FrameRecord* frame = nullptr;
        const int32_t g = (i + 4 * t) % 12;
        if (!window.Find(g, frame).empty() || frame->bytes == nullptr) ++failures;
      }
    });
  }
  for (std::thread& asker : askers) asker.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(window.Reads(), 12);
}

// A frame file changed after the survey: a file that now fails the checks
// gives their message, one that passes them but is not the file surveyed
// gives "読込エラー"; the answer is kept for everyone who asks again.
TEST(FrameWindow, AFileChangedSinceTheSurveyIsRefused) {
  struct Case {
    const char* what;
    std::function<void(const Series&)> change;
    std::string_view message;
  };
  const auto path = [](const Series& s) { return s.folder.path() / FrameName(2); };
  const Case cases[] = {
      {"left alone", [](const Series&) {}, ""},
      {"another picture of the same size", [](const Series& s) { s.folder.Write(FrameName(2), RampFrame(9)); },
       shell::kReadError},
      {"the same bytes in a new file put in its place",
       [&](const Series& s) {
         s.folder.Write("copy.bmp", s.folder.Read(FrameName(2)));
         std::filesystem::rename(s.folder.path() / "copy.bmp", path(s));
       },
       shell::kReadError},
      {"its modification time moved",
       [&](const Series& s) {
         std::filesystem::last_write_time(path(s), std::filesystem::last_write_time(path(s)) - std::chrono::hours(2));
       },
       shell::kReadError},
      {"now 258 wide", [](const Series& s) { s.folder.Write(FrameName(2), RampFrame(2, 258, 1)); },
       kWidthNotMultipleOf4},
      // Larger than the slots, which are as large as the frames surveyed.
      {"now a larger picture", [](const Series& s) { s.folder.Write(FrameName(2), RampFrame(2, 256, 212)); },
       shell::kReadError},
      {"now cut short of its rows",
       [](const Series& s) {
         Bytes bytes = RampFrame(2);
         bytes.resize(bytes.size() - 3);
         s.folder.Write(FrameName(2), bytes);
       },
       kCannotHandleFile},
      {"removed", [&](const Series& s) { std::filesystem::remove(path(s)); }, shell::kFileNotFound},
  };
  for (const Case& c : cases) {
    const Series series(Ramps(4));
    const FrameSurvey survey = Surveyed(series, 4);
    c.change(series);
    FrameWindow window(series.Base(), survey, 4, shell::WorkBlockTable(1));
    const FrameRecord* frame = nullptr;
    EXPECT_EQ(window.Find(1, frame), "") << c.what;
    EXPECT_EQ(window.Find(2, frame), c.message) << c.what;
    EXPECT_EQ(window.Find(2, frame), c.message) << c.what;
    EXPECT_EQ(window.Reads(), 2) << c.what;
    if (c.message.empty()) ExpectFileFrame(series, 2, frame);
  }
}

}  // namespace
}  // namespace picbake
