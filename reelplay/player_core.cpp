/*
 * Drives playback behind a window: user actions and the clock poll move one clock, and the tick
 * read from it decides the picture, slider and labels, while the sound is restarted at that tick
 * whenever playback starts or jumps. Changes of position end in ShowTick, which redraws only when
 * the kept frame changes. A movie must be loaded before anything plays, and its samples are taken
 * from the sound before it is freed.
 */
#include "reelplay/player_core.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "reelplay/contact_sheet.h"
#include "reelplay/play_run.h"
#include "shell/message_language.h"

namespace reelplay {

namespace {

// The names of the information row's labels, before their values.
constexpr std::string_view kSourceFrameName = "元フレーム";
constexpr std::string_view kWaitName = "ウェイト";
constexpr std::string_view kKeptName = "保持";

// A label of the information row: its Japanese name and value, shown in the
// dialogs' language ("元フレーム 72" or "Source frame 72").
std::string LabelText(std::string_view name, std::string_view value) {
  return shell::DialogText(std::string(name) + " " + std::string(value));
}

}  // namespace

PlayerCore::PlayerCore(PlayerFace& face, PlayerSound& sound, shell::FrontEndHooks hooks)
    : face_(face), sound_(sound), hooks_(std::move(hooks)) {}

PlayerCore::~PlayerCore() { sound_.SetSamples({}, 0); }  // the samples go with the movie

int64_t PlayerCore::NowMs() const {
  if (hooks_.port.now_ms) return hooks_.port.now_ms();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PlayerCore::ShowMessage(std::string_view text) {
  const std::string shown = shell::DialogText(text);
  if (hooks_.port.show_message) {
    hooks_.port.show_message(kProgramName, shown, shell::MessageIcon::kNone);
    return;
  }
  face_.ShowMessageBox(kProgramName, shown);
}

bool PlayerCore::LoadMovie(std::string_view argument) {
  face_.SetFieldText(argument);
  // Loaded into a fresh object, so a movie that fails to load leaves the current one in place and
  // playing; only the field's text has changed by then.
  auto movie = std::make_unique<PlayerMovie>();
  const std::string message = movie->Load(argument);
  if (!message.empty()) {
    ShowMessage(message);
    return false;
  }
  Pause();
  sound_.SetSamples({}, 0);
  movie_ = std::move(movie);
  sound_.SetSamples(movie_->Sound(), movie_->EndTick());
  clock_ = PlaybackClock{};
  // The end must be set before ShowKeptFrame, because MoveTo clamps to it and a new clock's end is
  // 0.
  clock_.SetEnd(movie_->EndTick());
  // Forces a redraw: the old movie may have been showing kept frame 0 too, and ShowTick would then
  // keep its picture.
  picture_valid_ = false;
  face_.SetSliderRange(static_cast<int>(movie_->KeptFrames()) - 1);
  ShowKeptFrame(0);
  return true;
}

void PlayerCore::BrowseClicked() {
  const std::optional<std::string> chosen = hooks_.choose_file ? hooks_.choose_file(kMovieFilter) : face_.ChooseFile(kMovieFilter);
  if (chosen) LoadMovie(*chosen);
}

void PlayerCore::Play() {
  if (movie_ == nullptr || Playing()) return;
  const int64_t now = NowMs();
  clock_.Start(now);
  // The clock starts first because Start goes back to 0 when it stands at the end; the sound then
  // begins at that same tick.
  sound_.Start(clock_.TickAt(now));
  face_.StartClockPoll();
  ShowClockTick();
}

void PlayerCore::Pause() {
  face_.StopClockPoll();
  sound_.Stop();
  // Play refuses to start without a movie, so this return also keeps ShowTick from a null movie_
  // during the first load.
  if (!Playing()) return;
  clock_.Stop(NowMs());
  // A stopped clock ignores the time it is given, so 0 serves here.
  ShowTick(clock_.TickAt(0));
}

void PlayerCore::TogglePlay() {
  if (Playing()) {
    Pause();
  } else {
    Play();
  }
}

void PlayerCore::ShowClockTick() {
  if (movie_ == nullptr) return;
  const int64_t now = NowMs();
  ShowTick(clock_.TickAt(now));
  if (Playing() && clock_.AtEnd(now)) Pause();
}

void PlayerCore::ShowKeptFrame(int k) {
  if (movie_ == nullptr || k < 0 || static_cast<size_t>(k) >= movie_->KeptFrames()) return;
  const int64_t now = NowMs();
  clock_.MoveTo(movie_->Played().frames[static_cast<size_t>(k)].shown_tick, now);
  ShowTick(clock_.TickAt(now));
  // While the thumb is held the sound isn't restarted for each frame passed; SliderReleased does
  // it once at the end.
  if (Playing() && !face_.SliderHeld()) sound_.Start(clock_.TickAt(now));
}

void PlayerCore::SliderMoved(int k) { ShowKeptFrame(k); }

// The sound, held back while the thumb was dragged, plays on from where it was let go.
void PlayerCore::SliderReleased() {
  if (Playing()) sound_.Start(clock_.TickAt(NowMs()));
}

void PlayerCore::Closing() { Pause(); }

void PlayerCore::ShowTick(int64_t tick) {
  shown_tick_ = tick;
  const int k = movie_->KeptFrameAtTick(tick);
  // Ticks within one kept frame skip the drawing and refresh just the slider and labels.
  if (k != shown_kept_ || !picture_valid_) {
    const std::string message = movie_->DrawTick(tick, picture_);
    if (!message.empty()) {
      Pause();
      ShowMessage(message);
      return;
    }
    shown_kept_ = k;
    picture_valid_ = true;
    DoubleSize(picture_, doubled_);
    face_.ShowScreen(doubled_, picture_.colours);
  }
  // A negative k, with no kept frame to show, puts the slider at its first position.
  face_.SetSliderValue(std::max(k, 0));
  ShowLabels();
}

PlayerTexts PlayerCore::Texts() const {
  PlayerTexts texts;
  texts.loaded = movie_ != nullptr;
  texts.play_button = shell::DialogText(Playing() ? kPauseText : kPlayText);
  const KeptFrame* kept = nullptr;
  if (texts.loaded && shown_kept_ != kNoKeptFrame) kept = &movie_->Played().frames[static_cast<size_t>(shown_kept_)];
  const std::string none = shell::DialogText(kNoValueText);
  const auto value = [&none](bool known, int64_t n) { return known ? std::to_string(n) : none; };
  texts.source_frame = LabelText(kSourceFrameName, value(kept != nullptr, kept ? kept->source_frame : 0));
  texts.wait = LabelText(kWaitName, value(kept != nullptr, kept ? kept->wait : 0));
  const int64_t kept_count = texts.loaded ? static_cast<int64_t>(movie_->KeptFrames()) : 0;
  // Counted from 1 for the reader: shown_kept_ 4 of 12 frames reads "5 / 12".
  texts.kept = LabelText(kKeptName, value(kept != nullptr, shown_kept_ + 1) + " / " + value(texts.loaded, kept_count));
  texts.time = TimeText(texts.loaded ? shown_tick_ : 0) + " / " + TimeText(texts.loaded ? movie_->EndTick() : 0);
  texts.sound = texts.loaded ? sound_.State() : std::string();
  return texts;
}

void PlayerCore::ShowLabels() { face_.ShowTexts(Texts()); }

}  // namespace reelplay
