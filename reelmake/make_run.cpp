#include "reelmake/make_run.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bankcut/split_run.h"
#include "picbake/conversion_run.h"
#include "reelmake/clip_reader.h"
#include "reelmake/clip_time.h"
#include "reelmake/mono_wave.h"
#include "reelmake/stage_meter.h"
#include "reelpack/build_run.h"
#include "reelpack/movie_format.h"
#include "reelplay/movie_files.h"
#include "reelplay/movie_playback.h"
#include "reelplay/movie_report.h"
#include "shell/command_line_text.h"
#include "shell/progress.h"
#include "shell/stop_signals.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"
#include "tonecast/sound_run.h"

namespace reelmake {
namespace {

namespace fs = std::filesystem;

// The stages and their shares of the work, as measured on a 10-second
// 640 x 360 clip (1.2 s, 3.6 s, 2.6 s, 0.2 s and 0.4 s).
constexpr Stage kPicturesStage{"pictures", 0.15};
constexpr Stage kScreensStage{"screens", 0.45};
constexpr Stage kMovieStage{"movie", 0.32};
constexpr Stage kSoundStage{"sound", 0.03};
constexpr Stage kPiecesStage{"pieces", 0.05};
constexpr int kStageCount = 5;
constexpr std::string_view kTemporaryPrefix = ".reelmake-";
constexpr std::string_view kEarlierPrefix = "earlier-";
constexpr size_t kMostRunsListed = 12;
constexpr std::string_view kFinished = "終了しました";

fs::path PathOf(const std::string& text) { return fs::path(text); }
std::string TextOf(const fs::path& path) { return path.string(); }

std::string Joined(const std::string& folder, std::string_view name) {
  return TextOf(PathOf(folder) / std::string(name));
}

std::string WithCommas(int64_t value) {
  std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

// The part of the clip taken: from (after the clip's start) and how many
// pictures at most. Refuses a start beyond the end and a clip too long for
// one movie before any work.
std::string ChoosePart(const MakeSettings& settings, const ClipFacts& facts, int64_t& limit) {
  if (facts.length >= 0 && settings.start >= facts.length) {
    return settings.video + ": --start " + ClipTimeText(settings.start) + " is at or beyond the end of the clip (" +
           ClipTimeText(facts.length) + ")";
  }
  int64_t length = facts.length >= 0 ? facts.length - settings.start : -1;
  if (settings.duration >= 0) length = length >= 0 ? std::min(length, settings.duration) : settings.duration;
  if (length >= 0 && PicturesIn(length) > kMostPictures) {
    return settings.video + ": the part to convert is " + ClipTimeText(length) + " long, " +
           WithCommas(PicturesIn(length)) + " pictures at 30 a second; a movie holds at most " +
           WithCommas(kMostPictures) + " (" + ClipTimeText(kMostPictures * kMicrosecondsPerSecond / kPicturesPerSecond) +
           "). Choose a part with --start and --duration, e.g. --start 0 --duration 4:00";
  }
  // Without a known length the count is watched while decoding: one more than
  // the most is the sign of too long a clip.
  limit = length >= 0 ? PicturesIn(length) : kMostPictures + 1;
  if (limit == 0) return settings.video + ": the part to convert is empty (--duration 0)";
  return {};
}

// The video must not lie in a folder the run replaces.
std::string CheckVideoOutsideResults(const MakeSettings& settings) {
  std::error_code error;
  const fs::path video = fs::weakly_canonical(PathOf(settings.video), error);
  if (error) return {};
  for (std::string_view name : {kPicturesFolder, kScreensFolder, kMovieFolder}) {
    const fs::path folder = fs::weakly_canonical(PathOf(settings.output_folder) / std::string(name), error);
    if (error) continue;
    const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), video.begin(), video.end());
    if (end == folder.end()) {
      return settings.video + ": lies in " + TextOf(folder) + ", which this run replaces; move it or choose another --output-dir";
    }
  }
  return {};
}

// A new hidden folder inside the output folder, made for this run only.
std::string MakeWorkFolder(const std::string& output_folder, std::string& work) {
  std::error_code error;
  fs::create_directories(PathOf(output_folder), error);
  if (error || !fs::is_directory(PathOf(output_folder))) {
    return output_folder + ": cannot make the output folder (" + (error ? error.message() : "not a folder") + ")";
  }
  std::string pattern = Joined(output_folder, std::string(kTemporaryPrefix) + "XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) {
    return output_folder + ": cannot write in the output folder (" + std::error_code(errno, std::generic_category()).message() + ")";
  }
  work = pattern;
  for (std::string_view name : {kPicturesFolder, kScreensFolder, kMovieFolder}) {
    fs::create_directory(PathOf(Joined(work, name)), error);
    if (error) return output_folder + ": cannot write in the output folder (" + error.message() + ")";
  }
  return {};
}

// Puts the finished folders in place of the earlier ones: each earlier one
// is moved aside into the work folder first (removed with it), and put back
// should a later move fail. Stop requests wait until all are in place.
std::string MoveIntoPlace(const std::string& work, const std::string& output_folder, const std::vector<std::string_view>& names) {
  shell::StopSignalsHeld held;
  std::vector<std::string_view> moved;
  std::error_code error;
  for (std::string_view name : names) {
    const fs::path target = PathOf(Joined(output_folder, name));
    const fs::path aside = PathOf(Joined(work, std::string(kEarlierPrefix) + std::string(name)));
    if (fs::exists(fs::symlink_status(target))) fs::rename(target, aside, error);
    if (!error) fs::rename(PathOf(Joined(work, name)), target, error);
    if (error) {
      const std::string message = TextOf(target) + ": cannot put the result in place (" + error.message() + ")";
      for (std::string_view back : moved) {
        std::error_code ignored;
        const fs::path earlier = PathOf(Joined(work, std::string(kEarlierPrefix) + std::string(back)));
        const fs::path placed = PathOf(Joined(output_folder, back));
        fs::rename(placed, PathOf(Joined(work, back)), ignored);
        if (fs::exists(fs::symlink_status(earlier))) fs::rename(earlier, placed, ignored);
      }
      if (fs::exists(fs::symlink_status(aside))) fs::rename(aside, target, error);
      return message;
    }
    moved.push_back(name);
  }
  return {};
}

// How one program's run inside this one went: "" when it succeeded, else its
// message with the stage's name; cancelled is set for a stop.
std::string StageResult(std::string_view stage, shell::RunOutcome outcome, const StagePort& port, bool& cancelled) {
  if (outcome == shell::RunOutcome::kSucceeded) return {};
  if (outcome == shell::RunOutcome::kCancelled) {
    cancelled = true;
    return std::string(shell::kCancelledMessage);
  }
  return std::string(stage) + ": " + (port.message().empty() ? "failed" : port.message());
}

struct Made {
  ClipFacts facts;
  PictureGeometry geometry;
  PicturesTaken taken;
  bool sound_found = false;
  int64_t sound_samples = 0;
  // From playing the movie back.
  std::string kept_frames, stream, pieces;
};

// The kept frames and their pace, read back from the finished movie with
// the player's decoder; a movie that does not decode is a failure.
std::string DescribeMovie(const std::string& movie_folder, Made& made) {
  reelplay::MovieLocation location;
  std::string message = reelplay::LocateMovie(movie_folder, location);
  reelplay::MovieFiles files;
  if (message.empty()) message = reelplay::LoadMovieFiles(location, files);
  reelplay::PlayedMovie movie;
  if (message.empty()) message = reelplay::PlayMovie(files, movie, {});
  if (!message.empty()) return "the movie does not play back: " + message;
  std::vector<int64_t> slow;
  for (const reelplay::SecondOfPlay& second : reelplay::FramesShownPerSecond(movie)) {
    if (second.Judged() && second.Rate() < reelplay::kLowFrameRate) slow.push_back(second.second);
  }
  // The summary's parts in the user's language.
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  const int64_t kept = static_cast<int64_t>(movie.frames.size());
  made.kept_frames = shell::TextIn(
      language, "%s / %s%s",
      {WithCommas(kept), WithCommas(made.taken.pictures),
       slow.empty() ? shell::TextIn(language, "、毎秒15コマ以上を表示")
                    : shell::TextIn(language, "; 毎秒15コマ未満の秒: %s", {reelplay::NumberRuns(slow, kMostRunsListed)})});
  const int64_t stream = static_cast<int64_t>(files.movie.bytes.size());
  char share[32];
  std::snprintf(share, sizeof share, "%.1f", 100.0 * static_cast<double>(stream) / reelpack::kStreamRangeBytes);
  const std::string beyond =
      stream > reelpack::kStreamRangeBytes
          ? shell::TextIn(language, "; プレーヤーが読む範囲を超えています: もっと短い部分か小さい --size にして下さい")
          : std::string();
  made.stream = shell::TextIn(language, "%s バイト（上限 %s、%s %%）%s",
                              {WithCommas(stream), WithCommas(reelpack::kStreamRangeBytes), share, beyond});
  const auto pieces = [language](const reelplay::StreamFiles& stream_files, std::string_view stem) {
    const size_t count = stream_files.paths.size();
    if (!stream_files.from_pieces || count == 0) return shell::TextIn(language, "なし");
    std::string first = std::string(stem) + "00.BIN";
    if (count == 1) return first;
    char last[24];
    std::snprintf(last, sizeof last, "%02zu", count - 1);
    return shell::TextIn(language, "%s 個（%s〜%s）", {std::to_string(count), first, std::string(stem) + last + ".BIN"});
  };
  made.pieces = shell::TextIn(language, "動画 %s、音 %s", {pieces(files.movie, "mov"), pieces(files.sound, "wav")});
  return {};
}

// The lines of the summary, each a text of the catalogue in the user's
// language.
std::string Summary(const MakeSettings& settings, const Made& made) {
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  const auto line = [language](std::string_view format, std::initializer_list<std::string_view> fillings) {
    return shell::TextIn(language, format, fillings) + "\n";
  };
  const PictureGeometry& g = made.geometry;
  const std::string size = std::to_string(g.width) + " x " + std::to_string(g.height);
  std::string fit = settings.fit == Fit::kCover ? "cover" : settings.fit == Fit::kStretch ? "stretch"
                    : settings.fit == Fit::kForced ? "--size" : "contain";
  std::string text = line("動画          %s: %s x %s %s", {settings.video, std::to_string(made.facts.width),
                                                          std::to_string(made.facts.height), made.facts.video_codec});
  text += line("画の大きさ    %s（%s）、ウィンドウ %s", {size, fit, size});
  const int64_t seconds_end = settings.start + PictureOffset(made.taken.pictures);
  text += line("画            %s 枚、毎秒30枚、動画の時刻 %s〜%s（%s コマを復号）",
               {WithCommas(made.taken.pictures), ClipTimeText(settings.start), ClipTimeText(seconds_end),
                WithCommas(made.taken.frames)});
  text += line("採用したコマ  %s", {made.kept_frames});
  text += line("ストリーム    %s", {made.stream});
  const std::string sound_length = ClipTimeText(made.sound_samples * kMicrosecondsPerSecond / kSoundRate);
  text += made.sound_found ? line("音            動画の最初の音声トラック、モノラル、毎秒15,700、%s", {sound_length})
                           : line("音            動画に音がありません: 無音 %s", {sound_length});
  text += line("ピース        %s", {made.pieces});
  const std::string movie = Joined(settings.output_folder, kMovieFolder);
  const std::string pictures = settings.keep_pictures
                                   ? shell::TextIn(language, "、画は %s", {Joined(settings.output_folder, kPicturesFolder)})
                                   : std::string();
  text += line("場所          %s（画面は %s%s）", {movie, Joined(settings.output_folder, kScreensFolder), pictures});
  text += settings.reelplay_command.empty()
              ? line("見るには      reelplay（reelmake の隣にありません）で再生できます", {})
              : line("見るには      %s %s", {settings.reelplay_command, movie});
  return text;
}

// The run after the checks, inside the work folder.
std::string MakeAll(const MakeSettings& settings, shell::Tool& tool, const std::string& work, int64_t limit, Made& made,
                    bool& cancelled) {
  StageMeter meter(tool);
  StagePort stage_port(meter);
  auto share_done = [&](double share) { return meter.Show(share); };
  const std::string pictures = Joined(work, kPicturesFolder);
  const std::string screens = Joined(work, kScreensFolder);
  const std::string movie = Joined(work, kMovieFolder);

  // Pictures.
  meter.Begin(kPicturesStage, 1, kStageCount);
  PictureRequest request{made.geometry, settings.start, limit};
  auto save_picture = [&](int64_t number, const std::vector<uint8_t>& bmp) -> std::string {
    if (number >= kMostPictures) return "too long";  // only when the file did not tell its length
    const std::string path = Joined(pictures, std::string(kPictureBase) + shell::FrameNumberText(static_cast<int>(number)) + ".bmp");
    const std::string problem = shell::SaveWholeFile(path, bmp.data(), static_cast<int32_t>(bmp.size()));
    return problem.empty() || problem == shell::kCancelledMessage ? problem : path + ": " + problem;
  };
  std::string message = TakePictures(settings.video, made.facts, request, save_picture, share_done, made.taken);
  if (message == "too long") {
    return settings.video + ": longer than a movie can hold (" + WithCommas(kMostPictures) +
           " pictures, " + ClipTimeText(kMostPictures * kMicrosecondsPerSecond / kPicturesPerSecond) +
           "); choose a part with --start and --duration";
  }
  if (message == shell::kCancelledMessage) cancelled = true;
  if (!message.empty()) return message;
  if (made.taken.pictures == 0) return settings.video + ": no picture lies in the part chosen";
  meter.End();
  const int32_t last = static_cast<int32_t>(made.taken.pictures - 1);

  // Screens.
  meter.Begin(kScreensStage, 2, kStageCount);
  {
    picbake::ConversionSettings conversion;
    conversion.source_name = Joined(pictures, std::string(kPictureBase) + shell::FrameNumberText(0) + ".bmp");
    conversion.end = last;
    conversion.intermediate = settings.intermediate;
    conversion.colour_mode = settings.colour_mode;
    conversion.scene_limit = settings.scene_limit;
    conversion.output_folder = screens;
    shell::Tool inner("picbake", shell::kFrameProgramWorkSlots, stage_port);
    stage_port.Bind(inner);
    message = StageResult("screens (picbake)", picbake::RunConversion(conversion, inner), stage_port, cancelled);
    if (!message.empty()) return message;
  }
  meter.End();

  // Movie.
  meter.Begin(kMovieStage, 3, kStageCount);
  {
    reelpack::MovieSettings build;
    build.file_field = Joined(screens, shell::FrameNumberText(0) + ".S05");
    build.end_number = last;
    build.window_width = made.geometry.width;
    build.window_height = made.geometry.height;
    build.optimisation_level = settings.level;
    build.output_folder = movie;
    shell::Tool inner(reelpack::kProgramName, reelpack::kWorkSlots, stage_port);
    stage_port.Bind(inner);
    message = StageResult("movie (reelpack)", reelpack::RunMovieBuild(build, inner), stage_port, cancelled);
    if (!message.empty()) return message;
  }
  meter.End();

  // Sound.
  meter.Begin(kSoundStage, 4, kStageCount);
  {
    std::vector<int16_t> samples;
    made.sound_samples = SoundSamplesFor(made.taken.pictures);
    message = TakeSound(settings.video, settings.start, made.sound_samples,
                        [&](double share) { return meter.Show(share / 2); }, samples, made.sound_found);
    if (message == shell::kCancelledMessage) cancelled = true;
    if (!message.empty()) return message;
    const std::vector<uint8_t> wave = MonoWave(samples, kSoundRate);
    const std::string wave_path = Joined(movie, kSoundName);
    message = shell::SaveWholeFile(wave_path, wave.data(), static_cast<int32_t>(wave.size()));
    if (message == shell::kCancelledMessage) cancelled = true;
    if (!message.empty()) return cancelled ? message : wave_path + ": " + message;
    shell::Tool inner("tonecast", shell::kSmallProgramWorkSlots, stage_port);
    stage_port.Bind(inner);
    message = StageResult("sound (tonecast)", tonecast::RunSoundConversion(wave_path, inner), stage_port, cancelled);
    if (!message.empty()) return message;
  }
  meter.End();

  // Pieces.
  meter.Begin(kPiecesStage, 5, kStageCount);
  {
    shell::Tool inner("bankcut", shell::kSmallProgramWorkSlots, stage_port);
    stage_port.Bind(inner);
    message = StageResult("pieces (bankcut)", bankcut::RunSplit(Joined(movie, reelpack::kStreamFileName), inner),
                          stage_port, cancelled);
    if (!message.empty()) return message;
  }
  meter.End();
  if (!meter.Show(1)) {
    cancelled = true;
    return std::string(shell::kCancelledMessage);
  }
  return DescribeMovie(movie, made);
}

}  // namespace

shell::RunOutcome RunMake(const MakeSettings& settings, shell::Tool& tool, std::string& summary) {
  summary.clear();
  auto refuse = [&](const std::string& message) {
    tool.port.ShowMessage(message, shell::MessageIcon::kWarning);
    return shell::RunOutcome::kRefused;
  };
  Made made;
  std::string message = ProbeClip(settings.video, made.facts);
  if (!message.empty()) return refuse(message);
  message = ChoosePictureGeometry(made.facts.width, made.facts.height, made.facts.shape, settings.fit,
                                  settings.forced_width, settings.forced_height, made.geometry);
  if (!message.empty()) return refuse(settings.video + ": " + message);
  int64_t limit = 0;
  message = ChoosePart(settings, made.facts, limit);
  if (message.empty()) message = CheckVideoOutsideResults(settings);
  if (!message.empty()) return refuse(message);
  std::string work;
  message = MakeWorkFolder(settings.output_folder, work);
  if (!message.empty()) {
    if (!work.empty()) fs::remove_all(PathOf(work));
    return refuse(message);
  }

  shell::StartProgress(tool);
  tool.progress.cancel_requested = 0;
  bool cancelled = false;
  message = MakeAll(settings, tool, work, limit, made, cancelled);
  if (message.empty()) {
    std::vector<std::string_view> names = {kScreensFolder, kMovieFolder};
    if (settings.keep_pictures) names.push_back(kPicturesFolder);
    message = MoveIntoPlace(work, settings.output_folder, names);
  }
  std::error_code ignored;
  fs::remove_all(PathOf(work), ignored);
  if (cancelled) {
    shell::EndCancelledRun(tool);
    return shell::RunOutcome::kCancelled;
  }
  shell::FinishProgress(tool);
  tool.progress.job_busy = 0;
  if (!message.empty()) {
    tool.port.ShowMessage(message, shell::MessageIcon::kWarning);
    return shell::RunOutcome::kFailed;
  }
  summary = Summary(settings, made);
  tool.port.ShowMessage(settings.summary_in_message ? std::string(kFinished) + "\n\n" + summary : std::string(kFinished),
                        shell::MessageIcon::kNone);
  return shell::RunOutcome::kSucceeded;
}

}  // namespace reelmake
