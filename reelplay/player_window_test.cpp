// The player window, worked as a user would (on the form of this build: Qt
// offscreen, or Win32 under Wine; the clock driven by the test): it reads a
// small real movie, the slider walks the kept frames and the screen it
// paints is the decoder's for that tick, play advances by the waits and
// stops at the picture's end, a damaged movie gives the command line's
// message.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "reelplay/play_run.h"
#include "reelplay/player_driver.h"
#include "reelplay/reelplay_dialog.h"
#include "reelplay/test_movie.h"
#include "reelplay/video_file.h"
#include "shell/fake_port.h"
#include "shell/message_language.h"
#include "shell/test_language.h"

namespace reelplay {
namespace {

using testing::Bytes;

// What the window's user sees and does: messages recorded, a clock the test sets.
struct FakeUser {
  std::vector<std::string> messages;
  int64_t now_ms = 0;
  std::optional<std::string> next_choice;

  shell::FrontEndHooks Hooks() {
    shell::FrontEndHooks hooks;
    hooks.port.show_message = [this](std::string_view, std::string_view text, shell::MessageIcon) { messages.emplace_back(text); };
    hooks.port.now_ms = [this] { return now_ms; };
    hooks.choose_file = [this](const shell::BrowseFilter&) { return next_choice; };
    return hooks;
  }
};

// The movie as the command line's one pass shows it, kept frame by kept frame.
struct Reference {
  PlayedMovie movie;
  std::vector<ScreenPicture> pictures;
};

Reference PlayOnce(const std::string& folder) {
  Reference reference;
  MovieLocation location;
  MovieFiles files;
  EXPECT_EQ(LocateMovie(folder, location), "");
  EXPECT_EQ(LoadMovieFiles(location, files), "");
  EXPECT_EQ(PlayMovie(files, reference.movie,
                      [&](const KeptFrame&, const format::DecodedFrame& decoded, const uint8_t* page) {
                        ScreenPicture picture;
                        ShowPage(page, decoded.palette, picture);
                        reference.pictures.push_back(picture);
                        return std::string();
                      }),
            "");
  return reference;
}

// The first pixel where the painted screen differs from the picture at
// double size, or "" when every pixel has its colour.
std::string ScreenDifference(PlayerDriver& window, const ScreenPicture& picture) {
  const PaintedScreen shown = window.Screen();
  if (shown.width != 2 * kScreenWidth || shown.height != 2 * kScreenHeight) {
    return "painted " + std::to_string(shown.width) + " x " + std::to_string(shown.height);
  }
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const int entry = picture.pixels[static_cast<size_t>(y / 2) * kScreenWidth + static_cast<size_t>(x / 2)];
      const Rgb& c = picture.colours[static_cast<size_t>(entry)];
      const uint32_t expected = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
      if (shown.pixels[static_cast<size_t>(y) * static_cast<size_t>(shown.width) + static_cast<size_t>(x)] != expected) {
        return "pixel " + std::to_string(x) + ", " + std::to_string(y);
      }
    }
  }
  return {};
}

std::string FolderText(const shell::TestFolder& folder) { return folder.path().string(); }

class PlayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plan_.frames = 14;
    plan_.noisy = {4, 5, 9, 10};
    testing::WriteSeries(folder_, plan_);
    ASSERT_EQ(testing::BuildMovie(folder_, plan_), "");
    folder_.Write("wav.bin", testing::SoundBytes(static_cast<size_t>(kSoundSamplesPerSecond)));  // one second
    reference_ = PlayOnce(FolderText(folder_));
    ASSERT_GE(reference_.pictures.size(), 3u);
    ASSERT_LT(reference_.pictures.size(), static_cast<size_t>(plan_.frames));  // some frames dropped
    window_ = PlayerDriver::Open(user_.Hooks());
  }

  // The clock's reading at which playback started at start_tick reaches tick.
  static int64_t MsForTick(int64_t start_tick, int64_t tick) { return ((tick - start_tick) * 1000 + 59) / 60; }

  const KeptFrame& Kept(size_t k) const { return reference_.movie.frames[k]; }
  PlayerCore& Core() { return window_->Core(); }
  std::string Text(PlayerControl control) const { return window_->Text(control); }

  shell::TestFolder folder_;
  testing::SeriesPlan plan_;
  Reference reference_;
  FakeUser user_;
  std::unique_ptr<PlayerDriver> window_;
};

TEST_F(PlayerWindowTest, ReadsTheMovieFromTheFieldTheBrowseButtonOrTheStart) {
  EXPECT_FALSE(window_->IsEnabled(PlayerControl::kPlay));
  EXPECT_FALSE(window_->SliderEnabled());
  // Typed into the field, then Enter.
  window_->Type(FolderText(folder_));
  window_->PressEnterInField();
  ASSERT_TRUE(Core().HasMovie());
  EXPECT_TRUE(user_.messages.empty());
  EXPECT_TRUE(window_->IsEnabled(PlayerControl::kPlay));
  EXPECT_TRUE(window_->SliderEnabled());
  EXPECT_EQ(window_->SliderMaximum(), static_cast<int>(reference_.pictures.size()) - 1);
  EXPECT_EQ(Core().CurrentKeptFrame(), 0);
  EXPECT_EQ(Core().CurrentTick(), Kept(0).shown_tick);
  EXPECT_EQ(ScreenDifference(*window_, reference_.pictures[0]), "");
  EXPECT_EQ(Text(PlayerControl::kSourceFrame), "元フレーム " + std::to_string(Kept(0).source_frame));
  EXPECT_EQ(Text(PlayerControl::kWait), "ウェイト " + std::to_string(Kept(0).wait));
  EXPECT_NE(Text(PlayerControl::kSound).find("音声 1.00秒"), std::string::npos) << Text(PlayerControl::kSound);
  if (!Core().Sound().HasOutput()) {
    EXPECT_NE(Text(PlayerControl::kSound).find("無音"), std::string::npos);
  }

  // Chosen with the browse button: any file of the folder.
  std::unique_ptr<PlayerDriver> other = PlayerDriver::Open(user_.Hooks());
  user_.next_choice = folder_ / "IDX00.DAT";
  other->Click(PlayerControl::kBrowse);
  ASSERT_TRUE(other->Core().HasMovie());
  EXPECT_EQ(other->Text(PlayerControl::kField), folder_ / "IDX00.DAT");
  EXPECT_EQ(other->Core().Movie()->KeptFrames(), reference_.pictures.size());

  // Given at the start ("reelplay --play MOVIE").
  using Arguments = std::vector<std::string>;
  EXPECT_EQ(PlayerStartMovie(Arguments{}), "");
  EXPECT_EQ(PlayerStartMovie(Arguments{"--play"}), "");
  EXPECT_EQ(PlayerStartMovie(Arguments{"--play", "out/movie"}), "out/movie");
  EXPECT_EQ(PlayerStartMovie(Arguments{"out/movie"}), "out/movie");
  EXPECT_EQ(PlayerStartMovie(Arguments{"--play", "a", "b"}), std::nullopt);
  EXPECT_EQ(PlayerStartMovie(Arguments{"--play", ""}), std::nullopt);
}

TEST_F(PlayerWindowTest, TheSliderWalksTheKeptFramesAsTheDecoderDrewThem) {
  ASSERT_TRUE(Core().LoadMovie(FolderText(folder_)));
  // Forward, then back, as a user drags it.
  std::vector<int> order;
  for (int k = 0; k <= window_->SliderMaximum(); ++k) order.push_back(k);
  for (int k = window_->SliderMaximum(); k >= 0; --k) order.push_back(k);
  for (int k : order) {
    SCOPED_TRACE(k);
    window_->DragSlider(k);
    const KeptFrame& kept = Kept(static_cast<size_t>(k));
    EXPECT_EQ(Core().CurrentTick(), kept.shown_tick);
    EXPECT_EQ(Core().CurrentKeptFrame(), k);
    EXPECT_EQ(ScreenDifference(*window_, reference_.pictures[static_cast<size_t>(k)]), "");
    EXPECT_EQ(Text(PlayerControl::kSourceFrame), "元フレーム " + std::to_string(kept.source_frame));
    EXPECT_EQ(Text(PlayerControl::kWait), "ウェイト " + std::to_string(kept.wait));
  }
  // The keyboard moves it one kept frame at a time.
  window_->DragSlider(0);
  window_->PressRightOnSlider();
  EXPECT_EQ(Core().CurrentKeptFrame(), 1);
  EXPECT_EQ(window_->SliderValue(), 1);
  EXPECT_EQ(ScreenDifference(*window_, reference_.pictures[1]), "");
}

TEST_F(PlayerWindowTest, PlayShowsEachKeptFrameForItsWaitAndStopsAtTheEnd) {
  ASSERT_TRUE(Core().LoadMovie(FolderText(folder_)));
  const int64_t start_tick = Kept(0).shown_tick;
  const int64_t start_ms = 5000;
  user_.now_ms = start_ms;
  window_->Click(PlayerControl::kPlay);
  ASSERT_TRUE(Core().Playing());
  EXPECT_EQ(Text(PlayerControl::kPlay), kPauseText);
  const size_t n = reference_.pictures.size();
  for (size_t k = 1; k < n; ++k) {
    SCOPED_TRACE(k);
    // One tick before its wait has passed the kept frame before it is still shown...
    user_.now_ms = start_ms + MsForTick(start_tick, Kept(k).shown_tick - 1);
    Core().ShowClockTick();
    EXPECT_EQ(Core().CurrentTick(), Kept(k).shown_tick - 1);
    EXPECT_EQ(Core().CurrentKeptFrame(), static_cast<int>(k) - 1);
    EXPECT_EQ(ScreenDifference(*window_, reference_.pictures[k - 1]), "");
    // ...and at the tick its wait ends it is.
    user_.now_ms = start_ms + MsForTick(start_tick, Kept(k).shown_tick);
    Core().ShowClockTick();
    EXPECT_EQ(Core().CurrentKeptFrame(), static_cast<int>(k));
    EXPECT_EQ(window_->SliderValue(), static_cast<int>(k));
    EXPECT_EQ(ScreenDifference(*window_, reference_.pictures[k]), "");
  }
  // The last picture stays to the picture's end; then playback stops there.
  user_.now_ms = start_ms + MsForTick(start_tick, reference_.movie.end_tick) + 1000;
  Core().ShowClockTick();
  EXPECT_FALSE(Core().Playing());
  EXPECT_EQ(Core().CurrentTick(), reference_.movie.end_tick);
  EXPECT_EQ(Core().CurrentKeptFrame(), static_cast<int>(n) - 1);
  EXPECT_EQ(Text(PlayerControl::kPlay), kPlayText);

  // Played again from the end: from the start, black until the first kept frame.
  window_->Click(PlayerControl::kPlay);
  EXPECT_EQ(Core().CurrentTick(), 0);
  EXPECT_EQ(Core().CurrentKeptFrame(), kNoKeptFrame);
  EXPECT_EQ(ScreenDifference(*window_, ScreenPicture{}), "");
  EXPECT_EQ(Text(PlayerControl::kSourceFrame), "元フレーム －");

  // Paused, the clock running on moves nothing.
  user_.now_ms += MsForTick(0, Kept(1).shown_tick);
  window_->Click(PlayerControl::kPlay);
  EXPECT_FALSE(Core().Playing());
  const int64_t paused_at = Core().CurrentTick();
  EXPECT_EQ(paused_at, Kept(1).shown_tick);
  user_.now_ms += 10000;
  Core().ShowClockTick();
  EXPECT_EQ(Core().CurrentTick(), paused_at);
}

// Without the test's clock the window's own poll reads the steady clock:
// a short while of the event loop moves playback on.
TEST(PlayerWindowOwnClock, TheTimerMovesPlaybackOn) {
  shell::TestFolder folder;
  testing::SeriesPlan plan;
  plan.frames = 40;
  testing::WriteSeries(folder, plan);
  ASSERT_EQ(testing::BuildMovie(folder, plan), "");
  std::unique_ptr<PlayerDriver> window = PlayerDriver::Open();
  ASSERT_TRUE(window->Core().LoadMovie(FolderText(folder)));
  const int64_t start = window->Core().CurrentTick();
  window->Core().Play();
  window->Wait(250);  // about 15 ticks
  EXPECT_TRUE(window->Core().Playing());
  EXPECT_GT(window->Core().CurrentTick(), start);
  EXPECT_LT(window->Core().CurrentTick(), window->Core().Movie()->EndTick());
  window->Core().Pause();
}

TEST_F(PlayerWindowTest, TheSliderMovedDuringPlaybackPlaysOnFromThere) {
  ASSERT_TRUE(Core().LoadMovie(FolderText(folder_)));
  user_.now_ms = 0;
  Core().Play();
  const size_t last = reference_.pictures.size() - 1;
  user_.now_ms = 100;
  window_->DragSlider(static_cast<int>(last - 1));
  EXPECT_TRUE(Core().Playing());
  EXPECT_EQ(Core().CurrentTick(), Kept(last - 1).shown_tick);
  user_.now_ms = 100 + MsForTick(Kept(last - 1).shown_tick, Kept(last).shown_tick);
  Core().ShowClockTick();
  EXPECT_EQ(Core().CurrentKeptFrame(), static_cast<int>(last));
}

TEST_F(PlayerWindowTest, TheCloseBoxEndsPlaybackAndTheWindow) {
  ASSERT_TRUE(Core().LoadMovie(FolderText(folder_)));
  Core().Play();
  ASSERT_TRUE(Core().Playing());
  window_->Close();
  EXPECT_FALSE(Core().Playing());
  EXPECT_FALSE(Core().Sound().Sounding());
  EXPECT_FALSE(window_->IsShown());
}

TEST_F(PlayerWindowTest, ADamagedMovieGivesTheCommandLinesMessageAndKeepsTheMovieShown) {
  ASSERT_TRUE(Core().LoadMovie(FolderText(folder_)));
  window_->DragSlider(2);
  shell::TestFolder damaged;
  Bytes stream = folder_.Read("mov.bin");
  stream.resize(stream.size() - 2);
  damaged.Write("mov.bin", stream);
  damaged.Write("IDX00.DAT", folder_.Read("IDX00.DAT"));

  PlaySettings settings;
  settings.movie = FolderText(damaged);
  shell::FakePort port;
  shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
  std::string report;
  ASSERT_EQ(RunPlay(settings, tool, report), shell::RunOutcome::kFailed);

  window_->Type(FolderText(damaged));
  window_->PressEnterInField();
  ASSERT_EQ(user_.messages.size(), 1u);
  EXPECT_EQ(user_.messages.front(), port.LastText());
  EXPECT_NE(user_.messages.front().find("mov.bin"), std::string::npos);
  // The movie shown before stays.
  EXPECT_EQ(Core().Movie()->KeptFrames(), reference_.pictures.size());
  EXPECT_EQ(Core().CurrentKeptFrame(), 2);
  EXPECT_EQ(ScreenDifference(*window_, reference_.pictures[2]), "");
}

TEST_F(PlayerWindowTest, AMovieWithoutSoundSaysSo) {
  std::filesystem::remove(folder_.path() / "wav.bin");
  ASSERT_TRUE(Core().LoadMovie(FolderText(folder_)));
  EXPECT_EQ(Text(PlayerControl::kSound), "音声なし（wav.binがありません）");
  Core().Play();
  EXPECT_FALSE(Core().Sound().Sounding());
}

// Captions, labels, buttons, the information row, the sound line and a
// damaged movie's message, in Japanese and in English; the English texts
// still fit their room.
TEST_F(PlayerWindowTest, SpeaksTheDialogsLanguage) {
  struct Case {
    shell::MessageLanguage language;
    std::string field_label, browse, play, pause, exit;
    std::string source_frame, wait, kept, no_value, sound, silent, no_sound, damaged;
  };
  const Case cases[] = {
      {shell::MessageLanguage::kJapanese, "ムービーフォルダ（またはその中のファイル）", "参照", "再生", "一時停止", "終了",
       "元フレーム ", "ウェイト ", "保持 ", "－", "音声 1.00秒", "無音で再生", "音声なし（wav.binがありません）",
       "ムービーデータが正しくありません（"},
      {shell::MessageLanguage::kEnglish, "Movie folder (or any file in it)", "Browse", "Play", "Pause", "Exit",
       "Source frame ", "Wait ", "Kept ", "-", "Sound 1.00 s", "played without sound", "No sound (no wav.bin)",
       "the movie data is not right ("},
  };
  shell::TestFolder damaged;
  Bytes stream = folder_.Read("mov.bin");
  stream.resize(stream.size() - 2);
  damaged.Write("mov.bin", stream);
  damaged.Write("IDX00.DAT", folder_.Read("IDX00.DAT"));
  shell::TestFolder silent;
  silent.Write("mov.bin", folder_.Read("mov.bin"));
  silent.Write("IDX00.DAT", folder_.Read("IDX00.DAT"));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.browse);
    shell::DialogLanguageForTest language(c.language);
    // The program sets its dialog's language from the environment, which
    // the movie's messages follow too: both agree, as in the program.
    std::optional<shell::JapaneseMessagesForTest> japanese;
    std::optional<shell::EnglishMessagesForTest> english;
    if (c.language == shell::MessageLanguage::kEnglish) {
      english.emplace();
    } else {
      japanese.emplace();
    }
    FakeUser user;
    std::unique_ptr<PlayerDriver> window = PlayerDriver::Open(user.Hooks());
    EXPECT_EQ(window->Text(PlayerControl::kFieldLabel), c.field_label);
    EXPECT_EQ(window->Text(PlayerControl::kBrowse), c.browse);
    EXPECT_EQ(window->Text(PlayerControl::kPlay), c.play);
    EXPECT_EQ(window->Text(PlayerControl::kExit), c.exit);
    EXPECT_EQ(window->Text(PlayerControl::kSourceFrame), c.source_frame + c.no_value);
    EXPECT_EQ(window->Text(PlayerControl::kWait), c.wait + c.no_value);
    EXPECT_EQ(window->Text(PlayerControl::kKept), c.kept + c.no_value + " / " + c.no_value);

    ASSERT_TRUE(window->Core().LoadMovie(FolderText(folder_)));
    EXPECT_EQ(window->Text(PlayerControl::kSourceFrame), c.source_frame + std::to_string(Kept(0).source_frame));
    EXPECT_EQ(window->Text(PlayerControl::kWait), c.wait + std::to_string(Kept(0).wait));
    EXPECT_EQ(window->Text(PlayerControl::kKept), c.kept + "1 / " + std::to_string(reference_.pictures.size()));
    const std::string sound = window->Text(PlayerControl::kSound);
    EXPECT_TRUE(sound.starts_with(c.sound)) << sound;
    EXPECT_EQ(sound.find(c.silent) != std::string::npos, !window->Core().Sound().HasOutput()) << sound;
    window->Core().Play();
    EXPECT_EQ(window->Text(PlayerControl::kPlay), c.pause);
    window->Core().Pause();
    window->Wait(0);
    for (const TextRoom& room : window->TextRooms()) {
      EXPECT_GE(room.width, room.needed) << room.text;
      if (c.language == shell::MessageLanguage::kEnglish) {
        EXPECT_TRUE(shell::IsAscii(room.text)) << room.text;
      }
    }

    ASSERT_TRUE(window->Core().LoadMovie(FolderText(silent)));
    EXPECT_EQ(window->Text(PlayerControl::kSound), c.no_sound);

    EXPECT_FALSE(window->Core().LoadMovie(FolderText(damaged)));
    ASSERT_EQ(user.messages.size(), 1u);
    const std::string& message = user.messages.front();
    EXPECT_NE(message.find(c.damaged), std::string::npos) << message;
    EXPECT_NE(message.find("mov.bin"), std::string::npos) << message;
    if (c.language == shell::MessageLanguage::kEnglish) {
      EXPECT_TRUE(shell::IsAscii(message)) << message;
    }
  }
}

// Every text fits the room the layout gives it, in the dialog font; the
// screen is at double size and the window keeps its size.
TEST_F(PlayerWindowTest, TextsFitAndTheWindowIsFixed) {
  ASSERT_TRUE(Core().LoadMovie(FolderText(folder_)));
  window_->Wait(0);
  const std::vector<TextRoom> rooms = window_->TextRooms();
  EXPECT_GE(rooms.size(), 8u);
  for (const TextRoom& room : rooms) {
    EXPECT_GT(room.needed, 0) << room.text;
    EXPECT_GE(room.width, room.needed) << room.text;
  }
  const PaintedScreen screen = window_->Screen();
  EXPECT_EQ(screen.width, 2 * kScreenWidth);
  EXPECT_EQ(screen.height, 2 * kScreenHeight);
  EXPECT_FALSE(window_->Resizable());
  EXPECT_EQ(window_->Caption(), kProgramName);
}

}  // namespace
}  // namespace reelplay
