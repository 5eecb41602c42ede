/*
 * Runs the movie build against a fake port and small S05 series written to a test folder, and
 * compares messages, facts and files with fixed values or with the plain reference build. A
 * BuildAttempt holds the port, the tool and the outcome of one run. SettingsFor points input and
 * output at the same folder, so one listing shows frames, results and leftovers. Runs that fail or
 * are stopped are also checked for what they leave on disk. The last test drives the movie builder
 * directly, because a run offers no way to set the start position.
 */
#include "reelpack/build_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <vector>

#include "reelpack/reference/plain_movie.h"
#include "reelpack/movie_builder.h"
#include "reelpack/test_frames.h"
#include "shell/fake_port.h"
#include "shell/stop_signals.h"
#include "shell/test_language.h"
#include "shell/whole_file.h"
#include "shell/test_folder.h"
#include "shell/test_names.h"
#include "shell/text.h"

namespace reelpack {
namespace {

using Bytes = std::vector<uint8_t>;
using shell::FakePort;
using shell::MessageIcon;
using shell::RunOutcome;
using shell::TestFolder;

// A series whose frames change a little from one to the next.
std::vector<Bytes> MovingSeries(const format::WindowGeometry& g, int count, uint32_t seed, int change_percent = 4) {
  std::mt19937 rng(seed);
  std::vector<Bytes> frames;
  Bytes window = testing::RandomWindow(g, rng, 7);
  // Each picture is stored before the window is changed, so frame 0 shows the random window itself
  // and the change made after the last picture goes unused.
  for (int i = 0; i < count; ++i) {
    frames.push_back(testing::MakeS05(g, window));
    window = testing::Changed(window, rng, change_percent, 7);
  }
  return frames;
}

// Writes the frames as picbake names them: NNNN.S05.
void WriteSeries(const TestFolder& folder, const std::string& prefix, const std::vector<Bytes>& frames) {
  for (size_t n = 0; n < frames.size(); ++n) {
    // The files get the extension in capitals while the run asks for ".s05", so on a file system
    // that tells the two apart the loader has to find them regardless of case.
    folder.Write(prefix + shell::FrameNumberText(static_cast<int>(n)) + ".S05", frames[n]);
  }
}

// One run with its own port and tool. The port has to stay declared before the tool, which is
// built from it, since members are initialised in the order of their declaration.
struct BuildAttempt {
  FakePort port;
  shell::Tool tool{kProgramName, kWorkSlots, port};
  RunOutcome outcome = RunOutcome::kIgnored;
};

// Leaves the facts pointer at its default of null; tests that look at the facts call RunMovieBuild
// themselves.
void Start(BuildAttempt& run, const MovieSettings& settings) { run.outcome = RunMovieBuild(settings, run.tool); }

// Settings whose frames and outputs share the test folder. The front end stays at its default, the
// command line, so a success has no detail unless a picture reaches beyond the window.
MovieSettings SettingsFor(const TestFolder& folder, const std::string& chosen, int end, int width = 184,
                          int height = 138, int level = 3) {
  MovieSettings s;
  s.file_field = folder / chosen;
  s.end_number = end;
  s.window_width = width;
  s.window_height = height;
  s.optimisation_level = level;
  s.output_folder = folder.path().string();
  return s;
}

TEST(BuildRun, SettingsAreCheckedInOrder) {
  struct Case {
    std::string file;
    int end, width, height;
    std::string_view message;  // empty: all checks pass
  };
  // Several cases break more than one rule, which pins the order: 8000 with width 185 and height
  // 300 reports the end number, and 7999 with the same window reports the odd width. "abc" is too
  // short as well, but the extension is checked before the length. The length counts characters of
  // the untrimmed field, so trailing blanks can lift ".s05" to the required eight.
  const std::vector<Case> cases = {
      {"clip0000.s05", -1, 184, 138, kEndNumberOutOfRange},
      {"clip0000.s05", 8000, 185, 300, kEndNumberOutOfRange},
      {"clip0000.s05", 7999, 185, 300, kWidthNotEven},
      {"clip0000.s05", 0, 258, 300, kWidthOutOfRange},
      {"clip0000.s05", 0, 14, 138, kWidthOutOfRange},
      {"clip0000.s05", 0, 256, 213, kHeightOutOfRange},
      {"clip0000.s05", 0, 16, 15, kHeightOutOfRange},
      {"clip0000.bmp", 0, 256, 212, kNotAnS05File},
      {"abc", 0, 184, 137, kNotAnS05File},
      {"a.s05", 0, 184, 138, kBadFileName},
      {".s05   ", 0, 184, 138, kBadFileName},  // 7 characters before trimming
      {".s05    ", 0, 184, 138, ""},           // 8
      {"clip0042.S05 \t\r\n", 0, 256, 212, ""},
      {"クリップ.s05", 0, 16, 16, ""},  // 8 characters, more bytes
  };
  for (const Case& c : cases) {
    MovieSettings s;
    s.file_field = c.file;
    s.end_number = c.end;
    s.window_width = c.width;
    s.window_height = c.height;
    EXPECT_EQ(CheckMovieSettings(s), c.message) << "'" << c.file << "' " << c.end << " " << c.width << "x" << c.height;
    // Settings that pass are not run, because no series exists for them here; the refusals below
    // return before a frame is looked for.
    if (c.message.empty()) continue;
    BuildAttempt run;
    Start(run, s);
    EXPECT_EQ(run.outcome, RunOutcome::kRefused);
    ASSERT_EQ(run.port.messages.size(), 1u);
    EXPECT_EQ(run.port.messages[0].text, c.message);
    EXPECT_EQ(run.port.messages[0].icon, MessageIcon::kWarning);
    // A refusal comes before StartProgress, so no progress window opens and the busy flag stays
    // clear.
    EXPECT_EQ(run.port.windows_opened, 0);
    EXPECT_EQ(run.tool.progress.job_busy, 0);
  }
}

// The eight characters are four digits and the extension, which comes out in small letters
// whatever the field had. A name of just ".s05" is replaced whole and gives "0001.s05". Folder and
// prefix stay as they are, including text of several bytes per character.
TEST(BuildRun, FrameNamesReplaceTheLastEightCharacters) {
  EXPECT_EQ(format::SeriesFrameName("C:\\clip\\run0042.s05", 2), "C:\\clip\\run0002.s05");
  EXPECT_EQ(format::SeriesFrameName("/movies/run0042.S05", 0), "/movies/run0000.s05");
  EXPECT_EQ(format::SeriesFrameName(".s05", 1), "0001.s05");
  EXPECT_EQ(format::SeriesFrameName("クリップ0042.s05", 7999), "クリップ7999.s05");
}

TEST(BuildRun, BuildsTheSeriesExactlyAsThePlainBuild) {
  struct Case {
    int width, height, level;
  };
  // Each window size goes with another optimisation level, 0 being the value for no item selected.
  // The width also seeds the random pictures, so the three series differ.
  for (const Case& c : {Case{64, 32, 3}, Case{48, 20, 2}, Case{40, 16, 0}}) {
    TestFolder folder;
    format::WindowGeometry g = format::MakeWindowGeometry(c.width, c.height);
    std::vector<Bytes> frames = MovingSeries(g, 6, static_cast<uint32_t>(c.width));
    WriteSeries(folder, "clip", frames);
    BuildAttempt run;
    // The chosen file need not exist; frames are asked for as "NNNN.s05".
    Start(run, SettingsFor(folder, "clip0042.s05", 5, c.width, c.height, c.level));
    // Built from the same pictures in memory, so a difference in the files can come from loading,
    // searching, encoding or saving.
    reelpack::reference::Movie plain = reelpack::reference::BuildMovie(g, c.level, frames);
    ASSERT_EQ(run.outcome, RunOutcome::kSucceeded) << run.port.LastText();
    ASSERT_EQ(run.port.messages.size(), 1u);
    EXPECT_EQ(run.port.messages[0].text, std::to_string(plain.kept) + "コマ作成できました");
    EXPECT_EQ(run.port.messages[0].icon, MessageIcon::kNone);
    // Keeps the comparison meaningful: two nearly empty movies would also be equal. At least three
    // of the six frames must be in the movie.
    EXPECT_GT(plain.kept, 2);
    EXPECT_EQ(folder.Read("mov.bin"), plain.stream);
    EXPECT_EQ(folder.Read("IDX00.DAT"), plain.index);
    EXPECT_EQ(folder.Entries().size(), frames.size() + 2);  // nothing else left behind
    // The work blocks of the frames are released, the busy flag is cleared and the window is
    // closed, so the same tool could start another run.
    EXPECT_EQ(run.tool.work.count, 0);
    EXPECT_EQ(run.tool.progress.job_busy, 0);
    EXPECT_FALSE(run.port.window_open);
  }
}

TEST(BuildRun, NoKeptFrameWritesAnEmptyStream) {
  TestFolder folder;
  format::WindowGeometry g = format::MakeWindowGeometry(184, 138);
  std::mt19937 rng(9);
  Bytes noise(static_cast<size_t>(g.Bytes()));
  // The OR sets the lowest bit of both half bytes, so no byte is zero and no pixel has palette
  // index 0.
  for (auto& byte : noise) byte = static_cast<uint8_t>(rng() | 0x11);  // costs far beyond 3,700
  WriteSeries(folder, "", {testing::MakeS05(g, noise)});
  BuildAttempt run;
  Start(run, SettingsFor(folder, "0000.s05", 0, 184, 138, 1));
  EXPECT_EQ(run.outcome, RunOutcome::kSucceeded);
  EXPECT_EQ(run.port.LastText(), "0コマ作成できました");
  EXPECT_EQ(folder.Read("mov.bin"), Bytes{});
  // Ten bytes make the empty index: five of header and the five of the end entry, with no frame
  // entry between them.
  EXPECT_EQ(folder.Read("IDX00.DAT"), (Bytes{0x04, 0xA4, 0x12, 0, 0, 0, 0, 0, 0, 0}));
}

// A frame of noise with no zero byte: against the empty pages every byte is
// a literal, so its record costs 30 + 12,696 literals + 2 for each of the
// 137 rows after the first that start with an address command = 13,000,
// which needs 8 ticks (7 give 835,227 time units, it needs 838,240).
Bytes FrameThatNeedsEightTicks(const format::WindowGeometry& g) {
  std::mt19937 rng(9);
  // Holds 184 / 2 × 138 = 12,696 bytes, the number of literals in the cost above.
  Bytes noise(static_cast<size_t>(g.Bytes()));
  for (auto& byte : noise) byte = static_cast<uint8_t>(rng() | 0x11);
  return testing::MakeS05(g, noise);
}

// A run that keeps no frame writes the empty pair only where no movie stood;
// over either file of an earlier pair it writes nothing, and says so.
TEST(BuildRun, NoKeptFrameLeavesAnEarlierMovieAsItWas) {
  const format::WindowGeometry g = format::MakeWindowGeometry(184, 138);
  // The stream need not be a real movie, since the run only asks whether a file of that name is
  // there. The index has the length of one with a single frame: 5 header bytes, one entry of 5 and
  // the end entry of 5.
  const Bytes earlier_stream = {1, 2, 3, 4, 5}, earlier_index = {4, 0xA4, 0x12, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  struct Case {
    const char* what;
    bool stream_before, index_before;
  };
  // Either file alone has to protect the folder, because writing the empty pair would replace it;
  // only the last case may write.
  const Case cases[] = {
      {"an earlier pair", true, true},
      {"an earlier mov.bin alone", true, false},
      {"an earlier IDX00.DAT alone", false, true},
      {"nothing before", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestFolder folder;
    WriteSeries(folder, "", {FrameThatNeedsEightTicks(g)});
    if (c.stream_before) folder.Write("mov.bin", earlier_stream);
    if (c.index_before) folder.Write("IDX00.DAT", earlier_index);
    // Taken before the run, so that comparing the listing afterwards also reveals a temporary file
    // left in the folder.
    const std::vector<std::string> entries_before = folder.Entries();
    BuildAttempt run;
    MovieBuildFacts facts;
    run.outcome = RunMovieBuild(SettingsFor(folder, "0000.s05", 0, 184, 138, 1), run.tool, &facts);
    ASSERT_EQ(run.port.messages.size(), 1u);
    const auto& shown = run.port.messages[0];
    EXPECT_EQ(shown.icon, MessageIcon::kNone);
    if (c.stream_before || c.index_before) {
      EXPECT_EQ(run.outcome, RunOutcome::kFailed);
      EXPECT_EQ(shown.text, kNoFrameKeptEarlierMovieLeft);
      // The failure is not about one file, so the detail names none and carries only the reason.
      EXPECT_EQ(shown.detail.file, "");
      EXPECT_EQ(shown.detail.reason, "the first frame needs 8 ticks to be drawn, it is shown for 2");
      EXPECT_EQ(folder.Entries(), entries_before);  // nothing added, nothing left behind
      if (c.stream_before) {
        EXPECT_EQ(folder.Read("mov.bin"), earlier_stream);
      }
      if (c.index_before) {
        EXPECT_EQ(folder.Read("IDX00.DAT"), earlier_index);
      }
    } else {
      // With nothing to replace, a movie of no frames is written and counts as a success.
      EXPECT_EQ(run.outcome, RunOutcome::kSucceeded);
      EXPECT_EQ(shown.text, "0コマ作成できました");
      EXPECT_EQ(folder.Read("mov.bin"), Bytes{});
      EXPECT_EQ(folder.Read("IDX00.DAT"), (Bytes{0x04, 0xA4, 0x12, 0, 0, 0, 0, 0, 0, 0}));
    }
    // The facts are filled in before the run decides about writing, so they are the same in all
    // four cases. The frame counts as a source frame because it was encoded, though it was dropped
    // and added nothing to the stream.
    EXPECT_EQ(facts.source_frames, 1);
    EXPECT_EQ(facts.kept_frames, 0);
    EXPECT_EQ(facts.stream_bytes, 0);
    EXPECT_EQ(facts.first_frame_ticks, 8);
    EXPECT_EQ(run.tool.work.count, 0);
    EXPECT_EQ(run.tool.progress.job_busy, 0);
    EXPECT_FALSE(run.port.window_open);
  }
}

// The facts of a run that keeps its frames, as the plain build makes them.
TEST(BuildRun, FactsTellWhatWasBuilt) {
  TestFolder folder;
  const format::WindowGeometry g = format::MakeWindowGeometry(48, 20);
  std::vector<Bytes> frames = MovingSeries(g, 5, 11);
  WriteSeries(folder, "", frames);
  BuildAttempt run;
  MovieBuildFacts facts;
  run.outcome = RunMovieBuild(SettingsFor(folder, "0000.s05", 4, 48, 20, 2), run.tool, &facts);
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded) << run.port.LastText();
  const reelpack::reference::Movie plain = reelpack::reference::BuildMovie(g, 2, frames);
  // The end number is 4 and numbering starts at 0, so five frames are encoded.
  EXPECT_EQ(facts.source_frames, 5);
  EXPECT_EQ(facts.kept_frames, plain.kept);
  EXPECT_EQ(facts.stream_bytes, static_cast<int64_t>(plain.stream.size()));
  EXPECT_GE(facts.first_frame_ticks, 1);
  EXPECT_LE(facts.first_frame_ticks, 2);  // the first frame was kept
}

// Pixels right of or below the window are noted after the run, in the
// front end's words and language; the movie is the window's alone either way.
TEST(BuildRun, PicturesBeyondTheWindowAreNotedAndTheMovieStaysTheSame) {
  constexpr int kWidth = 32, kHeight = 16;
  const format::WindowGeometry g = format::MakeWindowGeometry(kWidth, kHeight);
  const std::vector<Bytes> fitting = MovingSeries(g, 3, 21);
  // Changes only the middle picture, as one is enough for the note. The value 0x55 sets both
  // pixels of the byte to index 5, so x = 32 and x = 33 both land in byte 16 of their line, the
  // first one right of a window 32 pixels wide.
  auto with_pixel = [&](int x, int y) {
    std::vector<Bytes> frames = fitting;
    frames[1][static_cast<size_t>(format::kS05PixelOffset + y * format::kScreenLineBytes + x / 2)] = 0x55;
    return frames;
  };
  using shell::FrontEnd;
  using shell::MessageLanguage;
  struct Case {
    std::vector<Bytes> frames;
    FrontEnd front_end;
    MessageLanguage language;
    std::string note;  // "": none
  };
  const std::string english_end = "the pictures reach beyond the window (32 × 16): their right or bottom part is not in "
                                  "the movie; see ";
  const std::string japanese_end = "画像がウィンドウ（32 × 16）からはみ出しています: 右か下の部分は動画に入っていません; ";
  // The marked pixels lie just right of the window on its first and last lines, just below it, and
  // in the last byte of the screen. The two fitting series show that no note appears without such
  // a pixel.
  const Case cases[] = {
      {fitting, FrontEnd::kCommandLine, MessageLanguage::kEnglish, ""},
      {fitting, FrontEnd::kDialog, MessageLanguage::kJapanese, ""},
      {with_pixel(kWidth, 0), FrontEnd::kCommandLine, MessageLanguage::kEnglish, english_end + "--width/--height"},
      {with_pixel(kWidth + 1, kHeight - 1), FrontEnd::kCommandLine, MessageLanguage::kJapanese,
       japanese_end + "--width/--height を見て下さい"},
      {with_pixel(0, kHeight), FrontEnd::kDialog, MessageLanguage::kJapanese, japanese_end + "横幅 X と縦幅 Y を見て下さい"},
      {with_pixel(255, 211), FrontEnd::kDialog, MessageLanguage::kEnglish, english_end + "Width X and Height Y"},
  };
  // Holds the stream of the first case, whose pictures fit the window; the later cases must give
  // the same bytes.
  std::optional<Bytes> first_stream;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    TestFolder folder;
    WriteSeries(folder, "", c.frames);
    // Declared outside the branches so that the chosen language object lives until the end of the
    // loop body, past the run; created inside a branch, it would be gone before the run starts.
    std::optional<shell::JapaneseMessagesForTest> japanese;
    std::optional<shell::EnglishMessagesForTest> english;
    if (c.language == MessageLanguage::kJapanese) {
      japanese.emplace();
    } else {
      english.emplace();
    }
    // The dialog's language is a setting of its own: a success asks for it with the dialog front
    // end and for the command line's language otherwise.
    const shell::DialogLanguageForTest dialog_language(c.language);
    MovieSettings settings = SettingsFor(folder, "0000.s05", 2, kWidth, kHeight, 2);
    settings.front_end = c.front_end;
    BuildAttempt run;
    MovieBuildFacts facts;
    run.outcome = RunMovieBuild(settings, run.tool, &facts);
    ASSERT_EQ(run.outcome, RunOutcome::kSucceeded) << run.port.LastText();
    EXPECT_EQ(run.port.LastText(), std::to_string(facts.kept_frames) + "コマ作成できました");
    EXPECT_EQ(run.port.LastDetail().file, "");
    // A dialog's second line names the folder, the note on a line after it.
    std::string reason = c.note;
    if (c.front_end == FrontEnd::kDialog) {
      // The folder line is there for each dialog success, and the line break only when a note
      // follows it.
      reason = (c.language == MessageLanguage::kJapanese ? "書き込み先 " : "written to ") + settings.output_folder +
               (c.note.empty() ? "" : "\n" + c.note);
    }
    EXPECT_EQ(run.port.LastDetail().reason, reason);
    EXPECT_EQ(facts.beyond_window, !c.note.empty());
    if (!first_stream) first_stream = folder.Read("mov.bin");
    EXPECT_EQ(folder.Read("mov.bin"), *first_stream);
  }
}

TEST(BuildRun, ProgressFollowsFramesRoundsAndTrials) {
  TestFolder folder;
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  WriteSeries(folder, "", MovingSeries(g, 2, 4));
  BuildAttempt run;
  run.port.step_ms = 101;  // every checkpoint acts
  Start(run, SettingsFor(folder, "0000.s05", 1, 32, 16, 1));
  ASSERT_EQ(run.outcome, RunOutcome::kSucceeded) << run.port.LastText();
  // The second value is that of frame 1 at round 0 and trial 0: 200 × count / 2 frames / 200 /
  // count × 100 = 50, whatever the number of permutations per round.
  EXPECT_EQ(run.port.refreshes, (std::vector<std::string>{"進行度0.0000%", "進行度50.0000%"}));
  EXPECT_EQ(run.port.windows_opened, 1);
}

TEST(BuildRun, LoadingFailuresEndTheRunWithoutFiles) {
  format::WindowGeometry g = format::MakeWindowGeometry(184, 138);
  struct Case {
    size_t second_frame_bytes;  // 0: no second frame
    std::string_view message;
    std::string reason;  // of the detail, which names the second frame
  };
  // The second size is one byte short of the 30,375 an S05 image needs. The missing frame's hint
  // names the last frame that is there.
  const std::vector<Case> cases = {
      {0, "ファイルが見つかりません", "no such file; the series ends at 0000.S05?"},
      {30374, kFrameTooSmall, "the file is 30,374 bytes; an S05 image has at least 30,375"},
  };
  for (const Case& c : cases) {
    TestFolder folder;
    std::vector<Bytes> frames = MovingSeries(g, 2, 5);
    // Makes the first frame load in both cases, so that the failure has to come from the second
    // one.
    frames[0].resize(30400);  // a longer file is accepted
    if (c.second_frame_bytes == 0) frames.pop_back();
    else frames[1].resize(c.second_frame_bytes);
    WriteSeries(folder, "", frames);
    BuildAttempt run;
    // The chosen name carries number 0001, yet loading starts at 0000, because the number in the
    // field is replaced for each frame.
    Start(run, SettingsFor(folder, "0001.s05", 1));
    EXPECT_EQ(run.outcome, RunOutcome::kFailed);
    ASSERT_EQ(run.port.messages.size(), 1u);
    EXPECT_EQ(run.port.messages[0].text, c.message);
    EXPECT_EQ(run.port.messages[0].detail.file, folder / "0001.s05");
    EXPECT_TRUE(shell::testing::SameFileNameText(run.port.messages[0].detail.reason, c.reason))
        << run.port.messages[0].detail.reason;
    EXPECT_EQ(run.port.messages[0].icon, MessageIcon::kNone);
    EXPECT_EQ(run.port.windows_opened, 1);  // opened before loading
    EXPECT_FALSE(folder.Has("mov.bin"));
    EXPECT_FALSE(folder.Has("IDX00.DAT"));
    // The block of the first frame, loaded before the failure, is released as well.
    EXPECT_EQ(run.tool.work.count, 0);
    EXPECT_EQ(run.tool.progress.job_busy, 0);
  }
}

TEST(BuildRun, ASeriesWithoutAFolderIsReadFromTheCurrentFolder) {
  TestFolder folder;
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  WriteSeries(folder, "", MovingSeries(g, 2, 6));
  std::filesystem::path before = std::filesystem::current_path();
  // The current folder belongs to the whole process, so it is put back right after the run, before
  // any expectation.
  std::filesystem::current_path(folder.path());
  BuildAttempt run;
  MovieSettings s;
  // Four characters and four blanks just reach the eight that the check asks for. Trimmed to
  // ".s05", the field gives "0000.s05" and "0001.s05" without a folder, and the empty output
  // folder sends the movie to the current folder too.
  s.file_field = ".s05    ";
  s.end_number = 1;
  s.window_width = 32;
  s.window_height = 16;
  Start(run, s);
  std::filesystem::current_path(before);
  EXPECT_EQ(run.outcome, RunOutcome::kSucceeded) << run.port.LastText();
  EXPECT_TRUE(folder.Has("mov.bin"));
  EXPECT_TRUE(folder.Has("IDX00.DAT"));
}

TEST(BuildRun, WritingFailures) {
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  // Each file of the pair is blocked in turn. Blocking the index matters most: the stream comes
  // first in the list of files to save, and it must not have been replaced by the time the index
  // fails.
  for (std::string blocked : {"mov.bin", "IDX00.DAT"}) {
    TestFolder folder;
    WriteSeries(folder, "", MovingSeries(g, 2, 7));
    std::filesystem::create_directory(folder.path() / blocked);  // a folder in the way
    const std::string other = blocked == "mov.bin" ? "IDX00.DAT" : "mov.bin";
    folder.Write(other, {1, 2, 3});  // from an earlier build
    BuildAttempt run;
    Start(run, SettingsFor(folder, "0000.s05", 1, 32, 16, 2));
    EXPECT_EQ(run.outcome, RunOutcome::kFailed);
    EXPECT_EQ(run.port.LastText(), "ファイルを作成できませんでした");
    // Compared as paths: the run joins folder and name with '/', which Windows reads as '\\'.
    EXPECT_EQ(std::filesystem::path(run.port.messages.back().detail.file), std::filesystem::path(folder / blocked));
    EXPECT_EQ(run.port.messages.back().detail.reason, "it is a folder");
    EXPECT_EQ(run.port.messages.back().icon, MessageIcon::kNone);
    // The stream and the index are replaced together or not at all.
    EXPECT_EQ(folder.Read(other), (Bytes{1, 2, 3})) << blocked;
    EXPECT_EQ(folder.Entries().size(), 4u) << blocked;  // two frames, the folder and the old file
  }
}

#ifndef _WIN32  // stop requests sent as POSIX signals
// Lets the child process prove that the new stream was written before the signal came, so the case
// tested is the gap between the two files.
int streams_written = 0;  // before the request
// Save hook that tells the files apart by the temporary name it is given. In a single thread raise
// returns only after the signal handler has, so the stop request is already in place when saving
// goes on.
shell::FileOutcome StopDuringTheIndex(std::string_view temporary) {
  if (temporary.find("IDX00.DAT") != std::string_view::npos) {
    raise(SIGTERM);
  } else {
    ++streams_written;
  }
  return {};
}

// A termination request while the index is written: the earlier pair stays
// as it was, the new stream is not put beside it.
TEST(BuildRun, ATerminationRequestBetweenTheTwoFilesKeepsTheOldPair) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  TestFolder folder;
  WriteSeries(folder, "", MovingSeries(g, 2, 7));
  folder.Write("mov.bin", {1, 2, 3});
  folder.Write("IDX00.DAT", {4, 5});
  // The braces run in a child process, so the signal handlers and the hook do not reach the other
  // tests. std::_Exit ends the child without running destructors. It exits with the stop status
  // only if the run was cancelled, said so and had written one stream; 143 is 128 plus SIGTERM's
  // 15.
  EXPECT_EXIT(
      {
        shell::InstallStopSignals();
        shell::SetSaveHook(StopDuringTheIndex);
        BuildAttempt run;
        Start(run, SettingsFor(folder, "0000.s05", 1, 32, 16, 2));
        std::_Exit(run.outcome == RunOutcome::kCancelled && run.port.LastText() == "中止しました" && streams_written == 1
                       ? shell::StopExitStatus()
                       : 1);
      },
      ::testing::ExitedWithCode(143), "");
  // Read by the parent after the child has ended: both old files are intact, and the listing shows
  // that no temporary file remains.
  EXPECT_EQ(folder.Read("mov.bin"), (Bytes{1, 2, 3}));
  EXPECT_EQ(folder.Read("IDX00.DAT"), (Bytes{4, 5}));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"0000.S05", "0001.S05", "IDX00.DAT", "mov.bin"}));
}
#endif

TEST(BuildRun, CancelStopsWithoutWriting) {
  TestFolder folder;
  format::WindowGeometry g = format::MakeWindowGeometry(32, 16);
  WriteSeries(folder, "", MovingSeries(g, 3, 8));
  BuildAttempt run;
  run.port.step_ms = 60;
  // Acts like a user who closes the progress window: the request is set and the window counts as
  // gone. The run sees it at a checkpoint during the search, before anything is saved.
  run.port.on_pump = [&] {
    run.tool.progress.cancel_requested = 1;
    run.port.window_open = false;
  };
  Start(run, SettingsFor(folder, "0000.s05", 2, 32, 16, 3));
  EXPECT_EQ(run.outcome, RunOutcome::kCancelled);
  // The checkpoint reports the cancellation itself and RunMovieBuild then returns at once, so a
  // second message would mean that both had spoken.
  ASSERT_EQ(run.port.messages.size(), 1u);
  EXPECT_EQ(run.port.messages[0].text, "中止しました");
  EXPECT_EQ(run.port.messages[0].icon, MessageIcon::kNone);
  EXPECT_EQ(run.port.pumps, 1);  // stopped at the next due checkpoint
  EXPECT_FALSE(folder.Has("mov.bin"));
  EXPECT_FALSE(folder.Has("IDX00.DAT"));
  EXPECT_EQ(run.tool.work.count, 0);
  EXPECT_EQ(run.tool.progress.job_busy, 0);
}

TEST(BuildRun, APressDuringARunIsIgnored) {
  TestFolder folder;
  BuildAttempt run;
  // Stands for a run in progress. The busy flag is tested before the settings and the frames, so
  // the empty folder causes no message.
  run.tool.progress.job_busy = 1;
  Start(run, SettingsFor(folder, "0000.s05", 0));
  EXPECT_EQ(run.outcome, RunOutcome::kIgnored);
  EXPECT_TRUE(run.port.messages.empty());
  EXPECT_EQ(run.port.windows_opened, 0);
}

// The zone before the 4 MiB mark, reached by starting the build just before it.
TEST(MovieBuilder, RecordsJumpTheZoneAndLeaveOnlyZerosBehind) {
  format::WindowGeometry g = format::MakeWindowGeometry(184, 138);
  MovieBuild build(1);
  ASSERT_EQ(StartMovieBuild(build, g, 1), "");
  // Starts 536 bytes before 4,161,536, where the zone begins; the zone ends at the mark,
  // 4,194,304.
  build.position = 4161000;
  std::vector<Bytes> frames = MovingSeries(g, 1, 10, 0);
  Bytes first_window(static_cast<size_t>(g.Bytes()), 0);
  // The last index is 699 × 13 = 9,087, inside the window's 12,696 bytes. Some 700 literals are
  // more than the 536 bytes left, so the record has to run into the zone, while it stays cheap
  // enough to be kept.
  for (int i = 0; i < 700; ++i) first_window[static_cast<size_t>(i) * 13] = 0x12;  // about 700 literals
  frames[0] = testing::MakeS05(g, first_window);
  std::mt19937 rng(2);
  Bytes noise(static_cast<size_t>(g.Bytes()));
  for (auto& byte : noise) byte = static_cast<uint8_t>(rng() | 0x11);
  frames.push_back(testing::MakeS05(g, noise));         // dropped
  frames.push_back(testing::MakeS05(g, first_window));  // kept, at the mark
  // Lets every checkpoint pass, so AddMovieFrame does not report a cancellation.
  auto go_on = [](int, int64_t) { return true; };
  std::string message;
  ASSERT_TRUE(AddMovieFrame(build, 0, frames[0], go_on, message));
  ASSERT_EQ(build.entry_count, 1);
  // The position moves to the mark as soon as the record has entered the zone, so the next record
  // starts there and not right behind the first.
  ASSERT_EQ(build.position, 4194304);
  ASSERT_TRUE(AddMovieFrame(build, 1, frames[1], go_on, message));
  ASSERT_EQ(build.entry_count, 1);
  ASSERT_TRUE(AddMovieFrame(build, 2, frames[2], go_on, message));
  ASSERT_EQ(build.entry_count, 2);
  EXPECT_EQ(message, "");
  // The first record ends with its end mark; nothing follows it up to the mark.
  const uint8_t* stream = build.stream.data;
  // Searches for the end mark from the record's start, since the position has already jumped and
  // no longer tells where the record ended.
  int64_t end = 4161000;
  while (!(stream[end] == 0xC0 && stream[end + 1] == 0x00 && stream[end + 2] == 0x04)) ++end;
  end += 3;
  // Proves that the record really entered the zone; one that ended earlier would not test the
  // jump.
  EXPECT_GT(end, 4161536);
  // Also covers the dropped frame, which was tried between the two kept ones and must leave no
  // bytes here.
  EXPECT_TRUE(std::all_of(stream + end, stream + 4194304, [](uint8_t b) { return b == 0; }));
  EXPECT_TRUE(std::all_of(stream, stream + 4161000, [](uint8_t b) { return b == 0; }));
  int32_t index_length = FinishMovieIndex(build);
  // 5 header bytes and three entries of 5: two frames and the end entry.
  ASSERT_EQ(index_length, 20);
  const uint8_t* entry = build.index.data() + format::kIndexHeaderBytes;
  // The first two bytes count blocks of 16,384 bytes, high byte first, and the last two hold the
  // offset in the block, low byte first: 0x00FD × 16,384 + 0x3DE8 = 4,145,152 + 15,848 =
  // 4,161,000.
  EXPECT_EQ(Bytes(entry + 1, entry + 5), (Bytes{0x00, 0xFD, 0xE8, 0x3D}));  // 4,161,000
  // The first byte of the second entry: 2 + 2 - 1 = 3, so the time of the dropped frame is not
  // lost.
  EXPECT_EQ(entry[5], 3);  // 2 ticks, 2 for the dropped frame, shown one early
  // Block 256 at offset 0, as 256 × 16,384 = 4,194,304; the block number now needs its high byte.
  EXPECT_EQ(Bytes(entry + 6, entry + 10), (Bytes{0x01, 0x00, 0x00, 0x00}));  // 4,194,304
  EXPECT_EQ(build.index[3], format::MoviePieceCount(build.position));
}

}  // namespace
}  // namespace reelpack
