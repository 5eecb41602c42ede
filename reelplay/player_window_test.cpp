// The player window, worked as a user would (offscreen, the clock driven by
// the test): it reads a small real movie, the slider walks the kept frames
// and the screen it paints is the decoder's for that tick, play advances by
// the waits and stops at the picture's end, a damaged movie gives the
// command line's message.
#include "reelplay/player_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "reelplay/play_run.h"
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
                      [&](const KeptFrame&, const reelpack::decoding::DecodedFrame& decoded, const uint8_t* page) {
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
std::string ScreenDifference(ScreenView& view, const ScreenPicture& picture) {
  const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.width() != 2 * kScreenWidth || shown.height() != 2 * kScreenHeight) {
    return "painted " + std::to_string(shown.width()) + " x " + std::to_string(shown.height());
  }
  for (int y = 0; y < shown.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    for (int x = 0; x < shown.width(); ++x) {
      const int entry = picture.pixels[static_cast<size_t>(y / 2) * kScreenWidth + static_cast<size_t>(x / 2)];
      const Rgb& c = picture.colours[static_cast<size_t>(entry)];
      if (line[x] != qRgb(c.r, c.g, c.b)) return "pixel " + std::to_string(x) + ", " + std::to_string(y);
    }
  }
  return {};
}

std::string Label(const QLabel* label) { return label->text().toStdString(); }

class PlayerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plan_.frames = 14;
    plan_.noisy = {4, 5, 9, 10};
    testing::WriteSeries(folder_, plan_);
    ASSERT_EQ(testing::BuildMovie(folder_, plan_), "");
    folder_.Write("wav.bin", testing::SoundBytes(static_cast<size_t>(kSoundSamplesPerSecond)));  // one second
    reference_ = PlayOnce(folder_.path().string());
    ASSERT_GE(reference_.pictures.size(), 3u);
    ASSERT_LT(reference_.pictures.size(), static_cast<size_t>(plan_.frames));  // some frames dropped
    window_ = std::make_unique<PlayerWindow>(user_.Hooks());
    window_->show();
  }

  // The clock's reading at which playback started at start_tick reaches tick.
  static int64_t MsForTick(int64_t start_tick, int64_t tick) { return ((tick - start_tick) * 1000 + 59) / 60; }

  const KeptFrame& Kept(size_t k) const { return reference_.movie.frames[k]; }

  shell::TestFolder folder_;
  testing::SeriesPlan plan_;
  Reference reference_;
  FakeUser user_;
  std::unique_ptr<PlayerWindow> window_;
};

TEST_F(PlayerWindowTest, ReadsTheMovieFromTheFieldTheBrowseButtonOrTheStart) {
  EXPECT_FALSE(window_->PlayButton()->isEnabled());
  EXPECT_FALSE(window_->FrameSlider()->isEnabled());
  // Typed into the field, then Enter.
  window_->MovieField()->setText(QString::fromStdString(folder_.path().string()));
  QTest::keyClick(window_->MovieField(), Qt::Key_Return);
  ASSERT_TRUE(window_->HasMovie());
  EXPECT_TRUE(user_.messages.empty());
  EXPECT_TRUE(window_->PlayButton()->isEnabled());
  EXPECT_EQ(window_->FrameSlider()->maximum(), static_cast<int>(reference_.pictures.size()) - 1);
  EXPECT_EQ(window_->CurrentKeptFrame(), 0);
  EXPECT_EQ(window_->CurrentTick(), Kept(0).shown_tick);
  EXPECT_EQ(ScreenDifference(*window_->Screen(), reference_.pictures[0]), "");
  EXPECT_EQ(Label(window_->FrameText()), "元フレーム " + std::to_string(Kept(0).source_frame));
  EXPECT_EQ(Label(window_->WaitText()), "ウェイト " + std::to_string(Kept(0).wait));
  EXPECT_NE(Label(window_->SoundText()).find("音声 1.00秒"), std::string::npos) << Label(window_->SoundText());
  if (!window_->Sound().HasOutput()) {
    EXPECT_NE(Label(window_->SoundText()).find("無音"), std::string::npos);
  }

  // Chosen with the browse button: any file of the folder.
  PlayerWindow other(user_.Hooks());
  user_.next_choice = folder_ / "IDX00.DAT";
  QTest::mouseClick(other.BrowseButton(), Qt::LeftButton);
  ASSERT_TRUE(other.HasMovie());
  EXPECT_EQ(other.MovieField()->text().toStdString(), folder_ / "IDX00.DAT");
  EXPECT_EQ(other.Movie()->KeptFrames(), reference_.pictures.size());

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
  ASSERT_TRUE(window_->LoadMovie(QString::fromStdString(folder_.path().string())));
  QSlider* slider = window_->FrameSlider();
  // Forward, then back, as a user drags it.
  std::vector<int> order;
  for (int k = 0; k <= slider->maximum(); ++k) order.push_back(k);
  for (int k = slider->maximum(); k >= 0; --k) order.push_back(k);
  for (int k : order) {
    SCOPED_TRACE(k);
    slider->setValue(k);
    const KeptFrame& kept = Kept(static_cast<size_t>(k));
    EXPECT_EQ(window_->CurrentTick(), kept.shown_tick);
    EXPECT_EQ(window_->CurrentKeptFrame(), k);
    EXPECT_EQ(ScreenDifference(*window_->Screen(), reference_.pictures[static_cast<size_t>(k)]), "");
    EXPECT_EQ(Label(window_->FrameText()), "元フレーム " + std::to_string(kept.source_frame));
    EXPECT_EQ(Label(window_->WaitText()), "ウェイト " + std::to_string(kept.wait));
  }
  // The keyboard moves it one kept frame at a time.
  slider->setFocus();
  slider->setValue(0);
  QTest::keyClick(slider, Qt::Key_Right);
  EXPECT_EQ(window_->CurrentKeptFrame(), 1);
  EXPECT_EQ(ScreenDifference(*window_->Screen(), reference_.pictures[1]), "");
}

TEST_F(PlayerWindowTest, PlayShowsEachKeptFrameForItsWaitAndStopsAtTheEnd) {
  ASSERT_TRUE(window_->LoadMovie(QString::fromStdString(folder_.path().string())));
  const int64_t start_tick = Kept(0).shown_tick;
  const int64_t start_ms = 5000;
  user_.now_ms = start_ms;
  QTest::mouseClick(window_->PlayButton(), Qt::LeftButton);
  ASSERT_TRUE(window_->Playing());
  EXPECT_EQ(window_->PlayButton()->text().toStdString(), kPauseText);
  const size_t n = reference_.pictures.size();
  for (size_t k = 1; k < n; ++k) {
    SCOPED_TRACE(k);
    // One tick before its wait has passed the kept frame before it is still shown...
    user_.now_ms = start_ms + MsForTick(start_tick, Kept(k).shown_tick - 1);
    window_->ShowClockTick();
    EXPECT_EQ(window_->CurrentTick(), Kept(k).shown_tick - 1);
    EXPECT_EQ(window_->CurrentKeptFrame(), static_cast<int>(k) - 1);
    EXPECT_EQ(ScreenDifference(*window_->Screen(), reference_.pictures[k - 1]), "");
    // ...and at the tick its wait ends it is.
    user_.now_ms = start_ms + MsForTick(start_tick, Kept(k).shown_tick);
    window_->ShowClockTick();
    EXPECT_EQ(window_->CurrentKeptFrame(), static_cast<int>(k));
    EXPECT_EQ(window_->FrameSlider()->value(), static_cast<int>(k));
    EXPECT_EQ(ScreenDifference(*window_->Screen(), reference_.pictures[k]), "");
  }
  // The last picture stays to the picture's end; then playback stops there.
  user_.now_ms = start_ms + MsForTick(start_tick, reference_.movie.end_tick) + 1000;
  window_->ShowClockTick();
  EXPECT_FALSE(window_->Playing());
  EXPECT_EQ(window_->CurrentTick(), reference_.movie.end_tick);
  EXPECT_EQ(window_->CurrentKeptFrame(), static_cast<int>(n) - 1);
  EXPECT_EQ(window_->PlayButton()->text().toStdString(), kPlayText);

  // Played again from the end: from the start, black until the first kept frame.
  QTest::mouseClick(window_->PlayButton(), Qt::LeftButton);
  EXPECT_EQ(window_->CurrentTick(), 0);
  EXPECT_EQ(window_->CurrentKeptFrame(), kNoKeptFrame);
  EXPECT_EQ(ScreenDifference(*window_->Screen(), ScreenPicture{}), "");
  EXPECT_EQ(Label(window_->FrameText()), "元フレーム －");

  // Paused, the clock running on moves nothing.
  user_.now_ms += MsForTick(0, Kept(1).shown_tick);
  QTest::mouseClick(window_->PlayButton(), Qt::LeftButton);
  EXPECT_FALSE(window_->Playing());
  const int64_t paused_at = window_->CurrentTick();
  EXPECT_EQ(paused_at, Kept(1).shown_tick);
  user_.now_ms += 10000;
  window_->ShowClockTick();
  EXPECT_EQ(window_->CurrentTick(), paused_at);
}

// Without the test's clock the window's own timer reads the steady clock:
// a short while of the event loop moves playback on.
TEST(PlayerWindowOwnClock, TheTimerMovesPlaybackOn) {
  shell::TestFolder folder;
  testing::SeriesPlan plan;
  plan.frames = 40;
  testing::WriteSeries(folder, plan);
  ASSERT_EQ(testing::BuildMovie(folder, plan), "");
  PlayerWindow window;
  ASSERT_TRUE(window.LoadMovie(QString::fromStdString(folder.path().string())));
  const int64_t start = window.CurrentTick();
  window.Play();
  QTest::qWait(250);  // about 15 ticks
  EXPECT_TRUE(window.Playing());
  EXPECT_GT(window.CurrentTick(), start);
  EXPECT_LT(window.CurrentTick(), window.Movie()->EndTick());
  window.Pause();
}

TEST_F(PlayerWindowTest, TheSliderMovedDuringPlaybackPlaysOnFromThere) {
  ASSERT_TRUE(window_->LoadMovie(QString::fromStdString(folder_.path().string())));
  user_.now_ms = 0;
  window_->Play();
  const size_t last = reference_.pictures.size() - 1;
  user_.now_ms = 100;
  window_->FrameSlider()->setValue(static_cast<int>(last - 1));
  EXPECT_TRUE(window_->Playing());
  EXPECT_EQ(window_->CurrentTick(), Kept(last - 1).shown_tick);
  user_.now_ms = 100 + MsForTick(Kept(last - 1).shown_tick, Kept(last).shown_tick);
  window_->ShowClockTick();
  EXPECT_EQ(window_->CurrentKeptFrame(), static_cast<int>(last));
}

TEST_F(PlayerWindowTest, ADamagedMovieGivesTheCommandLinesMessageAndKeepsTheMovieShown) {
  ASSERT_TRUE(window_->LoadMovie(QString::fromStdString(folder_.path().string())));
  window_->FrameSlider()->setValue(2);
  shell::TestFolder damaged;
  Bytes stream = folder_.Read("mov.bin");
  stream.resize(stream.size() - 2);
  damaged.Write("mov.bin", stream);
  damaged.Write("IDX00.DAT", folder_.Read("IDX00.DAT"));

  PlaySettings settings;
  settings.movie = damaged.path().string();
  shell::FakePort port;
  shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
  std::string report;
  ASSERT_EQ(RunPlay(settings, tool, report), shell::RunOutcome::kFailed);

  window_->MovieField()->setText(QString::fromStdString(damaged.path().string()));
  QTest::keyClick(window_->MovieField(), Qt::Key_Return);
  ASSERT_EQ(user_.messages.size(), 1u);
  EXPECT_EQ(user_.messages.front(), port.LastText());
  EXPECT_NE(user_.messages.front().find("mov.bin"), std::string::npos);
  // The movie shown before stays.
  EXPECT_EQ(window_->Movie()->KeptFrames(), reference_.pictures.size());
  EXPECT_EQ(window_->CurrentKeptFrame(), 2);
  EXPECT_EQ(ScreenDifference(*window_->Screen(), reference_.pictures[2]), "");
}

TEST_F(PlayerWindowTest, AMovieWithoutSoundSaysSo) {
  std::filesystem::remove(folder_.path() / "wav.bin");
  ASSERT_TRUE(window_->LoadMovie(QString::fromStdString(folder_.path().string())));
  EXPECT_EQ(Label(window_->SoundText()), "音声なし（wav.binがありません）");
  window_->Play();
  EXPECT_FALSE(window_->Sound().Sounding());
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
    FakeUser user;
    PlayerWindow window(user.Hooks());
    window.show();
    EXPECT_EQ(Label(window.MovieLabel()), c.field_label);
    EXPECT_EQ(window.BrowseButton()->text().toStdString(), c.browse);
    EXPECT_EQ(window.PlayButton()->text().toStdString(), c.play);
    EXPECT_EQ(window.ExitButton()->text().toStdString(), c.exit);
    EXPECT_EQ(Label(window.FrameText()), c.source_frame + c.no_value);
    EXPECT_EQ(Label(window.WaitText()), c.wait + c.no_value);
    EXPECT_EQ(Label(window.KeptText()), c.kept + c.no_value + " / " + c.no_value);

    ASSERT_TRUE(window.LoadMovie(QString::fromStdString(folder_.path().string())));
    EXPECT_EQ(Label(window.FrameText()), c.source_frame + std::to_string(Kept(0).source_frame));
    EXPECT_EQ(Label(window.WaitText()), c.wait + std::to_string(Kept(0).wait));
    EXPECT_EQ(Label(window.KeptText()), c.kept + "1 / " + std::to_string(reference_.pictures.size()));
    const std::string sound = Label(window.SoundText());
    EXPECT_TRUE(sound.starts_with(c.sound)) << sound;
    EXPECT_EQ(sound.find(c.silent) != std::string::npos, !window.Sound().HasOutput()) << sound;
    window.Play();
    EXPECT_EQ(window.PlayButton()->text().toStdString(), c.pause);
    window.Pause();
    QCoreApplication::processEvents();
    for (QLabel* label : {window.MovieLabel(), window.FrameText(), window.WaitText(), window.KeptText(), window.SoundText()}) {
      EXPECT_GE(label->width(), label->sizeHint().width()) << Label(label);
      if (c.language == shell::MessageLanguage::kEnglish) {
        EXPECT_TRUE(shell::IsAscii(Label(label))) << Label(label);
      }
    }

    ASSERT_TRUE(window.LoadMovie(QString::fromStdString(silent.path().string())));
    EXPECT_EQ(Label(window.SoundText()), c.no_sound);

    EXPECT_FALSE(window.LoadMovie(QString::fromStdString(damaged.path().string())));
    ASSERT_EQ(user.messages.size(), 1u);
    const std::string& message = user.messages.front();
    EXPECT_NE(message.find(c.damaged), std::string::npos) << message;
    EXPECT_NE(message.find("mov.bin"), std::string::npos) << message;
    if (c.language == shell::MessageLanguage::kEnglish) {
      EXPECT_TRUE(shell::IsAscii(message)) << message;
    }
  }
}

// Every text fits the room the layout gives it, in the dialog font.
TEST_F(PlayerWindowTest, TextsFitAndTheWindowIsFixed) {
  ASSERT_TRUE(window_->LoadMovie(QString::fromStdString(folder_.path().string())));
  QCoreApplication::processEvents();
  for (QLabel* label : {window_->FrameText(), window_->WaitText(), window_->TimeLabel(), window_->SoundText()}) {
    EXPECT_GE(label->width(), label->sizeHint().width()) << Label(label);
  }
  for (QPushButton* button : {window_->PlayButton(), window_->BrowseButton(), window_->ExitButton()}) {
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text())) << button->text().toStdString();
  }
  EXPECT_EQ(window_->Screen()->size(), QSize(2 * kScreenWidth, 2 * kScreenHeight));
  EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
  EXPECT_EQ(window_->windowTitle().toStdString(), kProgramName);
}

}  // namespace
}  // namespace reelplay
