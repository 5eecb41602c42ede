// Whole runs: PNG frames that show their source frames, the sheet, the check,
// movies read from pieces with and without a prefix, stops and refusals.
#include "reelplay/play_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>

#include "bankcut/split_run.h"
#include "reelplay/contact_sheet.h"
#include "reelplay/png_file.h"
#include "reelplay/screen_picture.h"
#include "reelplay/test_movie.h"
#include "reelplay/video_file.h"
#include "shell/output_guard.h"
#include "shell/progress.h"
#include "shell/test_language.h"

namespace reelplay {
namespace {

using testing::Bytes;

struct Movie {
  shell::TestFolder folder;
  testing::SeriesPlan plan;
  std::vector<Bytes> images;
  explicit Movie(size_t sound_samples = 2000) {
    images = testing::WriteSeries(folder, plan);
    EXPECT_EQ(testing::BuildMovie(folder, plan), "");
    if (sound_samples > 0) folder.Write("wav.bin", testing::SoundBytes(sound_samples));
  }
};

struct PlayRun {
  shell::FakePort port;
  shell::Tool tool{kProgramName, shell::kSmallProgramWorkSlots, port};
  std::string report;
  shell::RunOutcome Play(const PlaySettings& settings) { return RunPlay(settings, tool, report); }
};

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The colour the source image gives window pixel (x, y).
Rgb SourceColour(const Bytes& s05, int x, int y) {
  const uint8_t byte = s05[format::kS05PixelOffset + static_cast<size_t>(y) * 128 + static_cast<size_t>(x / 2)];
  const int entry = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
  return ColourOfCode(EntryColourCode(std::span<const uint8_t>(s05).subspan(format::kS05PaletteOffset, 32), entry));
}

TEST(RunPlay, WritesAPngPerKeptFrameShowingItsSourceFrame) {
  if (!PngOutputAvailable()) GTEST_SKIP() << kNoPngSupport;
  Movie m;
  PlayRun run;
  PlaySettings settings;
  settings.movie = m.folder / "IDX00.DAT";
  settings.frames_folder = m.folder / "frames";  // made by the run
  settings.sheet_path = m.folder / "sheet.png";
  settings.check_series = m.folder / "0000.S05";
  {
    const shell::EnglishMessagesForTest english;  // the report's check line in English
    ASSERT_EQ(run.Play(settings), shell::RunOutcome::kSucceeded) << run.port.LastText();
  }
  EXPECT_NE(run.report.find("all equal"), std::string::npos) << run.report;

  // One file per kept frame, named by its source frame; the report's count.
  const std::vector<std::string> names = Names(m.folder.path() / "frames");
  const std::vector<format::FrameEntry> entries = testing::IndexEntries(m.folder.Read("IDX00.DAT"));
  ASSERT_EQ(names.size(), entries.size());
  EXPECT_NE(run.port.LastText().find(std::to_string(entries.size()) + " kept frames played"), std::string::npos);
  int64_t wait_sum = 0;
  const int left = 256 - m.plan.width, top = (212 - m.plan.height) / 2;
  for (const format::FrameEntry& entry : entries) {
    wait_sum += entry.wait;
    const int64_t frame = (wait_sum + 1) / 2 - 1;
    const std::string name = FramePngName(frame);
    SCOPED_TRACE(name);
    ASSERT_TRUE(std::binary_search(names.begin(), names.end(), name));
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    ASSERT_EQ(DecodePng(m.folder.Read("frames/" + name), width, height, rgb), "");
    ASSERT_EQ(width, 512);
    ASSERT_EQ(height, 424);
    // Every window pixel is a 2 × 2 block of its source pixel's colour, at the window's place.
    int differing = 0;
    for (int y = 0; y < m.plan.height; ++y) {
      for (int x = 0; x < m.plan.width; ++x) {
        const Rgb want = SourceColour(m.images[static_cast<size_t>(frame)], x, y);
        for (int d = 0; d < 4; ++d) {
          const size_t at = (static_cast<size_t>(2 * (top + y) + d / 2) * 512 + static_cast<size_t>(2 * (left + x) + d % 2)) * 3;
          if (Rgb{rgb[at], rgb[at + 1], rgb[at + 2]} != want) ++differing;
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }

  // The sheet: all kept frames (fewer than 24), six to a row.
  int width = 0, height = 0;
  std::vector<uint8_t> sheet;
  ASSERT_EQ(DecodePng(m.folder.Read("sheet.png"), width, height, sheet), "");
  const int tiles = static_cast<int>(entries.size());
  EXPECT_EQ(width, 8 + std::min(tiles, 6) * (256 + 8));
  EXPECT_EQ(height, 8 + (tiles + 5) / 6 * (212 + 22 + 8));
  // Nothing else was left in the folder.
  for (const std::string& name : Names(m.folder.path())) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

TEST(RunPlay, ReportsFramesThatDifferAndFailsAfterWritingTheOutputs) {
  if (!PngOutputAvailable()) GTEST_SKIP() << kNoPngSupport;
  Movie m;
  PlayRun plain;
  PlaySettings settings;
  settings.movie = m.folder.path().string();
  ASSERT_EQ(plain.Play(settings), shell::RunOutcome::kSucceeded) << plain.port.LastText();
  const std::vector<format::FrameEntry> entries = testing::IndexEntries(m.folder.Read("IDX00.DAT"));
  const int64_t last = (std::accumulate(entries.begin(), entries.end(), int64_t{0},
                                        [](int64_t sum, const format::FrameEntry& e) { return sum + e.wait; }) + 1) / 2 - 1;
  Bytes changed = m.images[static_cast<size_t>(last)];
  changed[format::kS05PixelOffset + 5 * 128 + 3] ^= 0x10;  // window x 6, y 5
  m.folder.Write(shell::FrameNumberText(static_cast<int>(last)) + ".S05", changed);

  PlayRun run;
  settings.check_series = m.folder / "0000.S05";
  settings.sheet_path = m.folder / "sheet.png";
  const shell::JapaneseMessagesForTest japanese;
  EXPECT_EQ(run.Play(settings), shell::RunOutcome::kFailed);
  EXPECT_NE(run.port.LastText().find("、1 コマが "), std::string::npos) << run.port.LastText();
  EXPECT_NE(run.report.find(FrameLabel(last) + " (kept frame " + std::to_string(entries.size() - 1) + "): first at window x 6, y 5"),
            std::string::npos)
      << run.report;
  EXPECT_TRUE(m.folder.Has("sheet.png"));
}

// bankcut's pieces, joined again: the same movie as the whole files.
TEST(RunPlay, PlaysThePiecesBankcutCut) {
  const shell::EnglishMessagesForTest english;  // the report's notes in English
  for (const std::string prefix : {"", "demo"}) {
    SCOPED_TRACE(prefix);
    Movie m;
    if (!prefix.empty()) {
      for (const char* name : {"mov.bin", "wav.bin", "IDX00.DAT"}) {
        std::filesystem::rename(m.folder.path() / name, m.folder.path() / (prefix + name));
      }
    }
    PlayRun whole;
    PlaySettings settings;
    settings.movie = m.folder / (prefix + "mov.bin");
    ASSERT_EQ(whole.Play(settings), shell::RunOutcome::kSucceeded) << whole.port.LastText();

    shell::FakePort split_port;
    shell::Tool split_tool("bankcut", shell::kSmallProgramWorkSlots, split_port);
    ASSERT_EQ(bankcut::RunSplit(m.folder / (prefix + "mov.bin"), split_tool), shell::RunOutcome::kSucceeded) << split_port.LastText();
    // With the whole streams still there, the pieces are played and compared with them.
    PlayRun both;
    ASSERT_EQ(both.Play(settings), shell::RunOutcome::kSucceeded) << both.port.LastText();
    EXPECT_NE(both.report.find("movie: read from 1 piece"), std::string::npos) << both.report;
    EXPECT_NE(both.report.find(prefix + "mov.bin holds the same bytes as the pieces"), std::string::npos) << both.report;
    EXPECT_NE(both.report.find(prefix + "wav.bin holds the same bytes as the pieces"), std::string::npos) << both.report;
    std::filesystem::remove(m.folder.path() / (prefix + "mov.bin"));
    std::filesystem::remove(m.folder.path() / (prefix + "wav.bin"));

    PlayRun pieces;
    settings.movie = m.folder / (prefix + "wav00.BIN");
    ASSERT_EQ(pieces.Play(settings), shell::RunOutcome::kSucceeded) << pieces.port.LastText();
    EXPECT_EQ(pieces.port.LastText(), whole.port.LastText());
    EXPECT_NE(pieces.report.find("movie: read from 1 piece; index byte 3 counts 1"), std::string::npos) << pieces.report;
    EXPECT_NE(pieces.report.find("sound: read from 1 piece; index byte 4 counts 1"), std::string::npos) << pieces.report;
    // The report's figures are the same but for where the streams came from.
    const auto figures = [](const std::string& report) { return report.substr(report.find("\nframes"), report.find("\npieces") - report.find("\nframes")); };
    EXPECT_EQ(figures(pieces.report), figures(whole.report));

    if (!prefix.empty()) {
      PlayRun unprefixed;
      settings.movie = m.folder.path().string();
      EXPECT_EQ(unprefixed.Play(settings), shell::RunOutcome::kFailed);
      EXPECT_NE(unprefixed.port.LastText().find("IDX00.DAT"), std::string::npos);
    }
  }
}

// A stop during the outputs: the video and the sheet under way are not left,
// the PNG frames written are whole.
TEST(RunPlay, AStopLeavesNoPartialOutput) {
  if (!PngOutputAvailable()) GTEST_SKIP() << kNoPngSupport;
  // Each pass has a checkpoint per kept frame; a stop asked for at one is seen at the next.
  const int kept = [] {
    Movie m;
    return static_cast<int>(testing::IndexEntries(m.folder.Read("IDX00.DAT")).size());
  }();
  ASSERT_GE(kept, 4);
  for (int stop_after : {1, kept / 2, kept + 1, 2 * kept - 1}) {
    SCOPED_TRACE(stop_after);
    Movie m;
    PlayRun run;
    run.port.step_ms = 1000;  // every checkpoint acts
    int pumps = 0;
    run.port.on_pump = [&] {
      if (++pumps >= stop_after) run.tool.progress.cancel_requested = 1;
    };
    PlaySettings settings;
    settings.movie = m.folder.path().string();
    settings.frames_folder = m.folder / "frames";
    settings.sheet_path = m.folder / "sheet.png";
    if (VideoOutputAvailable()) settings.video_path = m.folder / "movie.mp4";
    EXPECT_EQ(run.Play(settings), shell::RunOutcome::kCancelled);
    EXPECT_EQ(run.port.LastText(), shell::kCancelledMessage);
    EXPECT_FALSE(m.folder.Has("sheet.png"));
    EXPECT_FALSE(m.folder.Has("movie.mp4"));
    for (const std::string& name : Names(m.folder.path())) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    if (m.folder.Has("frames")) {
      for (const std::string& name : Names(m.folder.path() / "frames")) {
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        EXPECT_EQ(DecodePng(m.folder.Read("frames/" + name), width, height, rgb), "") << name;
      }
    }
  }
}

// A stop request from outside the checkpoints (a signal on the command
// line) seen once the frames are played: the sheet and the video are not
// finished, and the run ends as stopped.
TEST(RunPlay, AStopRequestBeforeTheOutputsAreFinishedKeepsNeitherSheetNorVideo) {
  if (!PngOutputAvailable()) GTEST_SKIP() << kNoPngSupport;
  Movie m;
  PlayRun run;
  run.port.stop_requested = [] { return true; };
  PlaySettings settings;
  settings.movie = m.folder.path().string();
  settings.sheet_path = m.folder / "sheet.png";
  if (VideoOutputAvailable()) settings.video_path = m.folder / "movie.mp4";
  EXPECT_EQ(run.Play(settings), shell::RunOutcome::kCancelled);
  EXPECT_EQ(run.port.LastText(), shell::kCancelledMessage);
  EXPECT_FALSE(m.folder.Has("sheet.png"));
  EXPECT_FALSE(m.folder.Has("movie.mp4"));
  for (const std::string& name : Names(m.folder.path())) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

TEST(RunPlay, RefusesAnOutputThatIsAnInput) {
  Movie m;
  const Bytes stream = m.folder.Read("mov.bin");
  PlayRun run;
  PlaySettings settings;
  settings.movie = m.folder.path().string();
  settings.sheet_path = m.folder / "MOV.BIN";
  EXPECT_EQ(run.Play(settings), shell::RunOutcome::kFailed);
  EXPECT_NE(run.port.LastText().find(shell::kOutputIsAnInput), std::string::npos) << run.port.LastText();
  EXPECT_EQ(m.folder.Read("mov.bin"), stream);
  EXPECT_EQ(run.report, "");
}

TEST(RunPlay, AMissingFramesFolderIsMadeButNotItsParents) {
  if (!PngOutputAvailable()) GTEST_SKIP() << kNoPngSupport;
  Movie m;
  PlayRun run;
  PlaySettings settings;
  settings.movie = m.folder.path().string();
  settings.frames_folder = m.folder / "no/such/folder";
  EXPECT_EQ(run.Play(settings), shell::RunOutcome::kFailed);
  EXPECT_NE(run.port.LastText().find(shell::Separated("no/such/folder")), std::string::npos) << run.port.LastText();
  EXPECT_FALSE(m.folder.Has("no"));
}

}  // namespace
}  // namespace reelplay
