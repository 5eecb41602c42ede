#include "reelmake/make_run.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "bankcut/split_run.h"
#include "picbake/conversion_run.h"
#include "reelmake/clip_reader.h"
#include "reelmake/clip_time.h"
#include "reelmake/mono_wave.h"
#include "reelmake/sound_level.h"
#include "reelmake/stage_meter.h"
#include "reelmake/stream_range.h"
#include "reelmake/work_folder.h"
#include "reelpack/build_run.h"
#include "format/movie.h"
#include "reelplay/movie_files.h"
#include "reelplay/movie_playback.h"
#include "reelplay/movie_report.h"
#include "shell/command_line_text.h"
#include "shell/path_text.h"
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
// 640 x 360 clip (1.2 s, 3.6 s, 2.6 s, 0.2 s and 0.4 s). The first three
// make one build, which the search for the picture size makes several of.
constexpr Stage kPicturesStage{"pictures", 0.15};
constexpr Stage kScreensStage{"screens", 0.45};
constexpr Stage kMovieStage{"movie", 0.32};
constexpr double kBuildShare = kPicturesStage.share + kScreensStage.share + kMovieStage.share;
constexpr Stage kBuildStage{"画・画面・動画", kBuildShare};
constexpr Stage kSearchStage{"大きさの探索と動画", kBuildShare};
constexpr Stage kSoundStage{"音", 0.03};
constexpr Stage kPiecesStage{"ピース", 0.05};
constexpr int kStageCount = 3;
constexpr std::string_view kBuildFolderPrefix = "build";
// The size search: a part this short is tried whole; a longer one on
// samples of kSamplePictures to kLongestSample pictures, kMostSamples at most,
// about a sixth of the part in all (a sample is long enough to judge two
// seconds after its first). The search ends when the sizes known to hold
// and to miss are within about a twelfth of the width.
constexpr int64_t kWholeTrialPictures = 180;
constexpr int64_t kSamplePictures = 90;
constexpr int64_t kLongestSample = 150;
constexpr int64_t kMostSamples = 4;
constexpr int64_t kSampledShareInverse = 6;
constexpr int kMostTrials = 3;
constexpr int kSampleLevel = 1;
constexpr int kMostRebuilds = 2;
constexpr int kSmallestSearchedWidth = 64;
constexpr std::string_view kResultFolders[] = {kPicturesFolder, kScreensFolder, kMovieFolder};
constexpr std::string_view kEarlierPrefix = "earlier-";
constexpr size_t kMostRunsListed = 12;
constexpr int64_t kTicksPerPicture = 2;  // the player shows a picture every 2 ticks

shell::MessageLanguage Language() { return shell::CommandLineLanguage(); }

fs::path PathOf(const std::string& text) { return shell::PathFromUtf8(text); }
std::string TextOf(const fs::path& path) { return shell::Utf8FromPath(path); }

std::string Joined(const std::string& folder, std::string_view name) {
  return TextOf(PathOf(folder) / PathOf(std::string(name)));
}

// What separates a path's folders: '/', and on Windows '\\' too.
#ifdef _WIN32
constexpr std::string_view kSeparators = "/\\";
#else
constexpr std::string_view kSeparators = "/";
#endif

// Whether path starts with the folder `start`, followed by a separator.
bool StartsInside(const std::string& path, std::string_view start) {
  return path.size() > start.size() && path.compare(0, start.size(), start) == 0 &&
         kSeparators.find(path[start.size()]) != std::string_view::npos;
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
    return shell::TextIn(Language(), "%s: --start %s は動画の終わり（%s）かそれより後です",
                         {settings.video, ClipTimeText(settings.start), ClipTimeText(facts.length)});
  }
  int64_t length = facts.length >= 0 ? facts.length - settings.start : -1;
  if (settings.duration >= 0) length = length >= 0 ? std::min(length, settings.duration) : settings.duration;
  if (length >= 0 && PicturesIn(length) > format::kMaxFrames) {
    return shell::TextIn(Language(),
                         "%s: 変換する部分は %s、毎秒30枚で %s 枚です。動画は最大 %s 枚（%s）です。--start と "
                         "--duration で一部を選んで下さい（例 --start 0 --duration 4:00）",
                         {settings.video, ClipTimeText(length), WithCommas(PicturesIn(length)),
                          WithCommas(format::kMaxFrames),
                          ClipTimeText(format::kMaxFrames * kMicrosecondsPerSecond / kPicturesPerSecond)});
  }
  // Without a known length the count is watched while decoding: one more than
  // the most is the sign of too long a clip.
  limit = length >= 0 ? PicturesIn(length) : format::kMaxFrames + 1;
  if (limit == 0) return shell::TextIn(Language(), "%s: 変換する部分が空です（--duration 0）", {settings.video});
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
      return shell::TextIn(Language(),
                           "%s: %s の中にあります。このフォルダはこの実行で置き換わります: 動画を移すか、別の "
                           "--output-dir を選んで下さい",
                           {settings.video, TextOf(folder)});
    }
  }
  return {};
}

// The output folder made where needed, the work folders of runs that are
// gone removed, and a new hidden folder made inside it for this run only.
std::string MakeWorkFolder(const std::string& output_folder, WorkFolder& work) {
  std::error_code error;
  fs::create_directories(PathOf(output_folder), error);
  if (error || !fs::is_directory(PathOf(output_folder), error)) {
    return shell::TextIn(Language(), "%s: 出力フォルダを作れません (%s)",
                         {output_folder, error ? error.message() : "not a folder"});
  }
  RemoveStaleWorkFolders(output_folder);
  std::string message = work.Make(output_folder);
  if (!message.empty()) return message;
  for (std::string_view name : kResultFolders) {
    fs::create_directory(PathOf(Joined(work.path(), name)), error);
    if (error) return CannotWriteInOutputFolder(output_folder, error.message());
  }
  return {};
}

bool Exists(const fs::path& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(path, ignored));
}

// Puts the finished folders in place of the earlier ones, all of the result
// folders together: each earlier one is moved aside into the work folder
// first (removed with it), and put back should a later move fail; an earlier
// folder that this run did not make (pictures/ of a run that kept them) goes
// too, so the result is always of one run. Stop requests wait until all are
// in place.
std::string MoveIntoPlace(const std::string& work, const std::string& built, const std::string& output_folder,
                          const std::vector<std::string_view>& made) {
  shell::StopSignalsHeld held;
  std::vector<std::string_view> moved;
  std::error_code error;
  for (std::string_view name : kResultFolders) {
    const bool ours = std::find(made.begin(), made.end(), name) != made.end();
    const fs::path target = PathOf(Joined(output_folder, name));
    const fs::path aside = PathOf(Joined(work, std::string(kEarlierPrefix) + std::string(name)));
    if (Exists(target)) fs::rename(target, aside, error);
    if (!error && ours) fs::rename(PathOf(Joined(built, name)), target, error);
    if (error) {
      const std::string message =
          shell::TextIn(Language(), "%s: 結果を置けません (%s)", {TextOf(target), error.message()});
      for (std::string_view back : moved) {
        std::error_code ignored;
        const fs::path earlier = PathOf(Joined(work, std::string(kEarlierPrefix) + std::string(back)));
        const fs::path placed = PathOf(Joined(output_folder, back));
        if (Exists(placed)) fs::rename(placed, PathOf(Joined(built, back)), ignored);
        if (Exists(earlier)) fs::rename(earlier, placed, ignored);
      }
      std::error_code ignored;
      if (Exists(aside)) fs::rename(aside, target, ignored);
      return message;
    }
    moved.push_back(name);
  }
  return {};
}

// Where a file of the work folder ends up: the same name under the output
// folder, or the output folder itself for what is not kept (the pictures
// without keep_pictures).
std::string FinalPlace(const MakeSettings& settings, const std::string& work, const std::string& path) {
  if (!StartsInside(path, work)) return path == work ? settings.output_folder : path;
  std::string rest = path.substr(work.size() + 1);
  // A file of one of the run's builds (build-1/movie/mov.bin) lands where
  // the build's folders go.
  if (rest.rfind(kBuildFolderPrefix, 0) == 0 && rest.find_first_of(kSeparators) != std::string::npos) {
    rest = rest.substr(rest.find_first_of(kSeparators) + 1);
  }
  if (!settings.keep_pictures && StartsInside(rest, kPicturesFolder)) return settings.output_folder;
  return Joined(settings.output_folder, rest);
}

// A failure's message with its file in its final place and its reason:
// "FILE: text (reason)".
std::string FailureText(const MakeSettings& settings, const std::string& work, std::string_view text,
                        const shell::MessageDetail& detail) {
  shell::MessageDetail placed = detail;
  if (!placed.file.empty()) placed.file = FinalPlace(settings, work, placed.file);
  if (placed.file.empty()) placed.file = settings.output_folder;
  return placed.file + ": " + std::string(text) +
         (placed.reason.empty() ? "" : " (" + placed.reason + ")");
}

// How one program's run inside this one went: "" when it succeeded, else its
// message with the stage's name; cancelled is set for a stop.
std::string StageResult(std::string_view stage, shell::RunOutcome outcome, const StagePort& port, bool& cancelled,
                        const MakeSettings& settings, const std::string& work) {
  if (outcome == shell::RunOutcome::kSucceeded) return {};
  if (outcome == shell::RunOutcome::kCancelled) {
    cancelled = true;
    return std::string(shell::kCancelledMessage);
  }
  const std::string text = port.message().empty() ? "failed" : port.message();
  return std::string(stage) + ": " + FailureText(settings, work, text, port.detail());
}

std::string SizeText(const PictureGeometry& g) { return std::to_string(g.width) + " x " + std::to_string(g.height); }

// A size tried, for the summary.
struct Trial {
  PictureGeometry geometry;
  int tenth = 0;  // frames a second in 90 % of the seconds
  bool holds = false;
  bool whole = false;  // built on the whole part, not on samples
};

// What the sound stage made of the clip's sound, for the summary.
struct SoundMade {
  int track = 0;     // the sound track taken, 1 = the first in file order; 0: none (silence)
  SoundLevel level;  // the gain given to it and the samples it clipped
};

struct Made {
  ClipFacts facts;
  PictureGeometry geometry;
  int window_width = 0;
  std::vector<Trial> trials;  // the sizes the search tried
  std::string built;          // the build folder whose result is placed
  bool rate_held = false;     // the placed movie shows the rate asked for
  std::vector<reelplay::SecondOfPlay> seconds;  // of the placed movie
  int64_t kept = 0, stream_bytes = 0;
  PicturesTaken taken;
  SoundMade sound;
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
  if (!message.empty()) return shell::TextIn(Language(), "動画を再生できません: %s", {message});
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
  std::snprintf(share, sizeof share, "%.1f", 100.0 * static_cast<double>(stream) / format::kStreamRangeBytes);
  const std::string beyond =
      stream > format::kStreamRangeBytes
          ? shell::TextIn(language, "; プレーヤーが読む範囲を超えています: もっと短い部分か小さい --size にして下さい")
          : std::string();
  made.stream = shell::TextIn(language, "%s バイト（上限 %s、%s %%）%s",
                              {WithCommas(stream), WithCommas(format::kStreamRangeBytes), share, beyond});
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

// A sound track as the summary names it: its codec, channels, language and
// title as the file gives them ("aac 2ch jpn "Speech"").
std::string TrackText(const SoundTrack& track) {
  std::string text = track.codec;
  if (track.channels > 0) text += " " + std::to_string(track.channels) + "ch";
  if (!track.language.empty()) text += " " + track.language;
  if (!track.title.empty()) text += " \"" + track.title + "\"";
  return text;
}

// The summary's sound lines: the track taken, and the others the file has;
// the level given to it and the samples clipped. Silence for a clip without
// sound.
std::string SoundLines(const MakeSettings& settings, const Made& made) {
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  const std::string length = ClipTimeText(made.sound_samples * kMicrosecondsPerSecond / kSoundRate);
  const std::vector<SoundTrack>& tracks = made.facts.sound_tracks;
  const size_t used = static_cast<size_t>(made.sound.track) - 1;
  if (made.sound.track <= 0 || used >= tracks.size()) {
    return shell::TextIn(language, "音            動画に音がありません: 無音 %s", {length}) + "\n";
  }
  const auto named = [&](size_t k) {
    const bool marked = tracks.size() > 1 && static_cast<int>(k) + 1 == made.facts.default_sound;
    return TrackText(tracks[k]) + (marked ? shell::TextIn(language, "、既定") : std::string());
  };
  std::string others;
  for (size_t k = 0; k < tracks.size(); ++k) {
    if (k == used) continue;
    others += (others.empty() ? "" : "; ") + std::to_string(k + 1) + ": " + named(k);
  }
  std::string text = shell::TextIn(language, "音            トラック %s / %s（%s）、モノラル、毎秒15,700、%s%s",
                                   {std::to_string(made.sound.track), std::to_string(tracks.size()), named(used),
                                    length, others.empty() ? "" : shell::TextIn(language, "; ほかのトラック %s", {others})});
  const SoundLevel& level = made.sound.level;
  char gain[32];
  std::snprintf(gain, sizeof gain, "%+.1f", level.gain_db);
  char most[32];
  std::snprintf(most, sizeof most, "%.0f", kMostPeakGainDb);
  const std::string how =
      settings.volume == Volume::kKeep   ? shell::TextIn(language, "元のまま")
      : settings.volume == Volume::kGain ? shell::TextIn(language, "--volume で指定")
      : level.peak == 0                  ? shell::TextIn(language, "無音")
      : level.gain_db >= kMostPeakGainDb ? shell::TextIn(language, "ほぼ無音: 上げるのは %s dB まで", {most})
                                         : shell::TextIn(language, "最大のサンプルを -1 dB に");
  const std::string clipped =
      level.clipped > 0 ? shell::CountIn(language, "; %s サンプルが16ビットを超えて切り詰められました: もっと小さい --volume にして下さい",
                                         level.clipped, {WithCommas(level.clipped)})
                        : std::string();
  text += "\n" + shell::TextIn(language, "音量          %s dB（%s）%s", {gain, how, clipped}) + "\n";
  return text;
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
  const std::string window = std::to_string(made.window_width) + " x " + std::to_string(g.height);
  const std::string place = made.window_width > g.width ? shell::TextIn(language, "、画は中央") : std::string();
  text += line("画の大きさ    %s（%s）、ウィンドウ %s%s", {size, fit, window, place});
  if (!made.trials.empty()) {
    std::string tried;
    for (const Trial& trial : made.trials) {
      if (!tried.empty()) tried += ", ";
      tried += shell::TextIn(language, "%s で毎秒 %s%s",
                             {SizeText(trial.geometry), std::to_string(trial.tenth),
                              trial.whole ? std::string() : shell::TextIn(language, "（見本）")});
    }
    text += line("大きさの探索  毎秒%sコマを9割の秒で: %s%s",
                 {std::to_string(settings.rate), tried,
                  made.rate_held ? std::string()
                             : shell::TextIn(language, "; 動きが多く、どの大きさでも毎秒%sコマになりません",
                                             {std::to_string(settings.rate)})});
  }
  const int64_t seconds_end = settings.start + PictureOffset(made.taken.pictures);
  text += line("画            %s 枚、毎秒30枚、動画の時刻 %s〜%s（%s コマを復号）",
               {WithCommas(made.taken.pictures), ClipTimeText(settings.start), ClipTimeText(seconds_end),
                WithCommas(made.taken.frames)});
  text += line("採用したコマ  %s", {made.kept_frames});
  text += line("ストリーム    %s", {made.stream});
  text += SoundLines(settings, made);
  text += line("ピース        %s", {made.pieces});
  const std::string movie = Joined(settings.output_folder, kMovieFolder);
  const std::string pictures = settings.keep_pictures
                                   ? shell::TextIn(language, "、画は %s", {Joined(settings.output_folder, kPicturesFolder)})
                                   : std::string();
  text += line("場所          %s（画面は %s%s）", {movie, Joined(settings.output_folder, kScreensFolder), pictures});
  text += settings.reelplay_command.empty()
              ? line("見るには      reelplay（reelmake の隣にありません）で再生できます", {})
              : line("見るには      %s %s", {shell::ForShell(settings.reelplay_command), shell::ForShell(movie)});
  return text;
}

// The summary on one line: the picture size, the frames kept and their
// pace, the stream's share of the player's range.
std::string BriefSummary(const MakeSettings& settings, const Made& made) {
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  const int rate = settings.rate > 0 ? settings.rate : reelplay::kLowFrameRate;
  int64_t judged = 0, fast = 0;
  for (const reelplay::SecondOfPlay& second : made.seconds) {
    if (!second.Judged()) continue;
    ++judged;
    if (second.Rate() >= rate) ++fast;
  }
  char share[32];
  std::snprintf(share, sizeof share, "%.1f", 100.0 * static_cast<double>(made.stream_bytes) / format::kStreamRangeBytes);
  return shell::TextIn(language, "画 %s、採用 %s / %s コマ、毎秒%sコマ以上の秒 %s %%、ストリーム %s %%",
                       {SizeText(made.geometry), WithCommas(made.kept), WithCommas(made.taken.pictures),
                        std::to_string(rate), std::to_string(judged > 0 ? fast * 100 / judged : 0), share});
}

// No frame of the movie could be kept: how long the first picture takes to
// draw against the time the part gives, and what to do.
std::string NoFrameKept(const MakeSettings& settings, const Made& made, const reelpack::MovieBuildFacts& facts) {
  const int64_t pictures = made.taken.pictures;
  return shell::CountIn(Language(),
                        "%s: 採用できるコマがありません: 最初の画を描くには 1/60 秒のティックが %s 要りますが、"
                        "この部分は %s 枚、全部で %s ティックです。もっと長い部分にして下さい（--duration）。"
                        "静止画には --duration が要ります",
                        pictures,
                        {settings.video, std::to_string(facts.first_frame_ticks), WithCommas(pictures),
                         WithCommas(pictures * kTicksPerPicture)});
}

// One build of pictures, screens and movie: a part of the clip at one
// picture size, in a folder of its own inside the work folder (its
// pictures/, screens/ and movie/).
struct Build {
  PictureGeometry geometry;
  int window_width = 0;
  int level = 0;  // reelpack's optimisation level; 0: the settings' level
  int64_t first_picture = 0;  // of the part, counted from settings.start
  int64_t pictures = 0;
  std::string folder;
  PicturesTaken taken;
  reelpack::MovieBuildFacts facts;
  reelplay::PlayedMovie movie;  // played back once built
  // A sample of the size search: the pictures its first size took are kept
  // here, and a later size scales them instead of decoding the clip again.
  std::vector<std::vector<uint8_t>>* kept_pictures = nullptr;
  const std::vector<std::vector<uint8_t>>* scaled_from = nullptr;
  PictureGeometry scaled_from_geometry;
};

// The pictures of a sample scaled from those its first size took.
std::string ScaledPictures(const Build& build, const PictureSink& sink, const ShareDone& progress, PicturesTaken& taken) {
  const std::vector<std::vector<uint8_t>>& pictures = *build.scaled_from;
  std::vector<uint8_t> scaled;
  PictureResizer resizer;
  for (size_t n = 0; n < pictures.size(); ++n) {
    std::string message = resizer.Scale(pictures[n], build.scaled_from_geometry.width, build.scaled_from_geometry.height,
                                        build.geometry.width, build.geometry.height, scaled);
    if (message.empty()) message = sink(static_cast<int64_t>(n), scaled);
    if (!message.empty()) return message;
    taken.pictures = static_cast<int64_t>(n) + 1;
    if (progress && !progress(static_cast<double>(n + 1) / static_cast<double>(pictures.size()))) {
      return std::string(shell::kCancelledMessage);
    }
  }
  return {};
}

// The window for a picture: as wide as the picture against the right edge,
// or wider by the columns that centre it on the screen (they stay black:
// palette index 0, which never moves).
int WindowWidthFor(const MakeSettings& settings, int picture_width) {
  if (settings.place == Place::kRight) return picture_width;
  return std::min(kLargestWidth, (kLargestWidth + picture_width) / 2 / 2 * 2);
}

// The geometry of the clip's shape at another width (a multiple of 4): the
// same part of the frame, the height in proportion.
PictureGeometry AtWidth(const PictureGeometry& full, int width) {
  PictureGeometry g = full;
  g.width = width;
  g.height = std::clamp(static_cast<int>(std::lround(static_cast<double>(full.height) * width / full.width)),
                        kSmallestSide, kLargestHeight);
  return g;
}

// Plays a finished movie back with the player's decoder.
std::string PlayBack(const std::string& movie_folder, reelplay::PlayedMovie& movie) {
  reelplay::MovieLocation location;
  std::string message = reelplay::LocateMovie(movie_folder, location);
  reelplay::MovieFiles files;
  if (message.empty()) message = reelplay::LoadMovieFiles(location, files);
  if (message.empty()) message = reelplay::PlayMovie(files, movie, {});
  return message.empty() ? message : shell::TextIn(Language(), "動画を再生できません: %s", {message});
}

// Runs the pictures, screens and movie stages of one build; progress goes
// to the meter's stage from `from` to `to`.
std::string RunBuild(const MakeSettings& settings, Made& made, StageMeter& meter, Build& build, double from, double to,
                     bool& cancelled) {
  StagePort stage_port(meter);
  const std::string pictures = Joined(build.folder, kPicturesFolder);
  const std::string screens = Joined(build.folder, kScreensFolder);
  const std::string movie = Joined(build.folder, kMovieFolder);
  std::error_code error;
  for (const std::string& folder : {build.folder, pictures, screens, movie}) {
    fs::create_directory(PathOf(folder), error);
    if (error) return CannotWriteInOutputFolder(settings.output_folder, error.message());
  }
  const std::string& work = build.folder;

  // Pictures.
  meter.Within(from, from + (to - from) * kPicturesStage.share / kBuildShare);
  PictureRequest request{build.geometry, settings.start + PictureOffset(build.first_picture), build.pictures};
  request.start_at_frame = build.kept_pictures != nullptr;
  auto save_picture = [&](int64_t number, const std::vector<uint8_t>& bmp) -> std::string {
    const std::string path = Joined(pictures, std::string(kPictureBase) + shell::FrameNumberText(static_cast<int>(number)) + ".bmp");
    shell::MessageDetail detail;
    if (build.kept_pictures != nullptr) build.kept_pictures->push_back(bmp);
    const shell::FileOutcome saved = shell::SaveWholeFileOutcome(path, bmp.data(), static_cast<int32_t>(bmp.size()), &detail);
    if (saved == shell::FileOutcome::kNone) return std::string();
    if (saved == shell::FileOutcome::kCancelled) {
      cancelled = true;
      return shell::FileMessage(saved);
    }
    return FailureText(settings, work, shell::FileOutcomeText(saved), detail);
  };
  // A stop seen here ends the taking of the pictures with "中止しました".
  auto share_done = [&](double share) {
    const bool go_on = meter.Show(share);
    if (!go_on) cancelled = true;
    return go_on;
  };
  std::string message = build.scaled_from != nullptr
                            ? ScaledPictures(build, save_picture, share_done, build.taken)
                            : TakePictures(settings.video, made.facts, request, save_picture, share_done, build.taken);
  // Without a known length the part asks for one picture more than a movie
  // may hold: given, it shows the clip is too long.
  if (message.empty() && build.taken.pictures > format::kMaxFrames) {
    return shell::TextIn(Language(), "%s: 動画が持てる長さ（%s 枚、%s）を超えています。--start と --duration で一部を選んで下さい",
                         {settings.video, WithCommas(format::kMaxFrames),
                          ClipTimeText(format::kMaxFrames * kMicrosecondsPerSecond / kPicturesPerSecond)});
  }
  if (!message.empty()) return message;
  if (build.taken.pictures == 0) return shell::TextIn(Language(), "%s: 選んだ部分に画がありません", {settings.video});
  const int32_t last = static_cast<int32_t>(build.taken.pictures - 1);
  double at = from + (to - from) * kPicturesStage.share / kBuildShare;

  // Screens.
  meter.Within(at, at + (to - from) * kScreensStage.share / kBuildShare);
  at += (to - from) * kScreensStage.share / kBuildShare;
  {
    picbake::ConversionSettings conversion = picbake::ConversionOfSeries({Joined(pictures, kPictureBase), 0, last});
    conversion.intermediate = settings.intermediate;
    conversion.colour_mode = settings.colour_mode;
    conversion.scene_limit = settings.scene_limit;
    conversion.output_folder = screens;
    conversion.write_previews = settings.keep_previews && build.level == 0;  // a sample's screens are only measured
    shell::Tool inner("picbake", shell::kFrameProgramWorkSlots, stage_port);
    stage_port.Bind(inner);
    message = StageResult("screens (picbake)", picbake::RunConversion(conversion, inner), stage_port, cancelled, settings, work);
    if (!message.empty()) return message;
  }

  // Movie.
  meter.Within(at, to);
  {
    // picbake writes the S05 images into the folder under their numbers alone.
    reelpack::MovieSettings movie_build = reelpack::MovieOfSeries({Joined(screens, ""), last});
    movie_build.window_width = build.window_width;
    movie_build.window_height = build.geometry.height;
    movie_build.optimisation_level = build.level > 0 ? build.level : settings.level;
    movie_build.output_folder = movie;
    shell::Tool inner(reelpack::kProgramName, reelpack::kWorkSlots, stage_port);
    stage_port.Bind(inner);
    message = StageResult("movie (reelpack)", reelpack::RunMovieBuild(movie_build, inner, &build.facts), stage_port,
                          cancelled, settings, work);
    if (!message.empty()) return message;
  }
  if (build.facts.kept_frames == 0) return {};
  return PlayBack(movie, build.movie);
}

// How a size did: the whole seconds of the movie that show `rate` frames
// or more, of the seconds judged. The first second of a sample taken from
// the middle of the part is left out (its first frame draws the whole
// picture, which the movie itself does only once).
struct RateCount {
  int64_t seconds = 0, fast = 0;
  double frames = 0;       // shown in the seconds counted, in seconds' worth
  std::vector<int> rates;  // frames shown in each second counted
  bool Holds() const { return seconds > 0 && fast * 10 >= seconds * 9; }
  double Mean() const { return seconds > 0 ? frames / static_cast<double>(seconds) : 0; }
  // The frames a second that 90 % of the seconds reach.
  int Tenth() const {
    if (rates.empty()) return 0;
    std::vector<int> sorted = rates;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 10];
  }
};

void CountRate(const Build& build, int rate, bool skip_first_second, RateCount& count) {
  for (const reelplay::SecondOfPlay& second : reelplay::FramesShownPerSecond(build.movie)) {
    if (!second.Judged() || (skip_first_second && second.second == 0)) continue;
    ++count.seconds;
    if (second.Rate() >= rate) ++count.fast;
    count.frames += second.Rate();
    count.rates.push_back(static_cast<int>(second.Rate() + 0.5));
  }
}

// The parts of the clip a size is tried on: the whole part when it is short,
// else a few stretches spread over it.
struct Sample {
  int64_t first = 0, pictures = 0;
};
std::vector<Sample> SamplesOf(int64_t pictures) {
  if (pictures <= kWholeTrialPictures) return {{0, pictures}};
  const int64_t sampled = pictures / kSampledShareInverse;
  // Two stretches at least where the part has room for them, so a clip
  // whose pace changes is not judged by its middle alone.
  const int64_t count = std::clamp<int64_t>((sampled + kSamplePictures - 1) / kSamplePictures,
                                            pictures >= 2 * kWholeTrialPictures ? 2 : 1, kMostSamples);
  const int64_t length = std::min<int64_t>(kLongestSample, std::max<int64_t>(kSamplePictures, sampled / count));
  std::vector<Sample> samples;
  for (int64_t k = 0; k < count; ++k) {
    const int64_t centre = pictures * (2 * k + 1) / (2 * count);
    samples.push_back({std::clamp<int64_t>(centre - length / 2, 0, pictures - length), length});
  }
  return samples;
}

// The largest picture of the clip's shape whose movie shows settings.rate
// frames a second in 90 % of its seconds. The sizes are tried on samples of
// the part (on the whole of a short part): the largest on pictures taken
// from the clip, the smaller ones on those pictures scaled down, each at
// the quickest palette order search; the next size is guessed from the area
// the last one needed. The winner is built on the whole part from the clip
// and counted, and a smaller size taken when it misses. A short part's
// first try is a real build of the whole part, which is the movie when it
// holds.
std::string SearchSize(const MakeSettings& settings, Made& made, StageMeter& meter, const std::string& work,
                       int64_t limit, std::unique_ptr<Build>& chosen, std::vector<Trial>& trials, bool& cancelled) {
  const PictureGeometry full = made.geometry;
  const int largest = full.width;
  const int smallest = std::min(largest, kSmallestSearchedWidth);
  const std::vector<Sample> samples = SamplesOf(limit);
  const bool whole = samples.size() == 1 && samples[0].pictures == limit;
  // An estimate holds with a frame a second to spare (where the pictures
  // allow one more): a size that barely holds on samples misses on the
  // whole part about as often as not, and a miss costs one more build.
  const int judged_rate = std::min<int>(settings.rate + 1, kPicturesPerSecond);
  int pass = 0, fail = largest + kWidthStep;  // widths known to hold / to miss
  int width = largest;
  std::string message;
  int built = 0;
  const auto new_build = [&](int w, int64_t first, int64_t pictures) {
    auto build = std::make_unique<Build>();
    build->geometry = AtWidth(full, w);
    build->window_width = WindowWidthFor(settings, w);
    build->first_picture = first;
    build->pictures = pictures;
    build->folder = Joined(work, std::string(kBuildFolderPrefix) + "-" + std::to_string(++built));
    return build;
  };
  const auto remove = [](const Build& build) {
    std::error_code ignored;
    fs::remove_all(PathOf(build.folder), ignored);
  };
  // Each try is given an equal share of the search's part of the bar.
  const double trial_share = 1.0 / (kMostTrials + 2);
  double at = 0;
  const auto settled = [&] { return fail - pass <= std::max(2 * kWidthStep, pass / 12); };
  // The samples' pictures at the largest size, taken from the clip once.
  std::vector<std::vector<std::vector<uint8_t>>> sample_pictures(samples.size());
  for (int round = 0; round < kMostTrials && !settled(); ++round) {
    // A short part's first try is a build of the movie itself.
    const bool real = whole && round == 0;
    RateCount count;
    std::unique_ptr<Build> kept;
    for (size_t k = 0; k < samples.size(); ++k) {
      const Sample& sample = samples[k];
      std::unique_ptr<Build> build = new_build(width, sample.first, sample.pictures);
      if (!real) build->level = kSampleLevel;
      if (round == 0) {
        build->kept_pictures = &sample_pictures[k];
      } else {
        build->scaled_from = &sample_pictures[k];
        build->scaled_from_geometry = full;
      }
      const double span = trial_share / static_cast<double>(samples.size());
      message = RunBuild(settings, made, meter, *build, at, at + span, cancelled);
      at += span;
      if (!message.empty()) {
        remove(*build);
        return message;
      }
      CountRate(*build, real ? settings.rate : judged_rate, sample.first > 0, count);
      if (real) {
        kept = std::move(build);
      } else {
        remove(*build);
      }
    }
    const bool holds = count.Holds();
    trials.push_back({AtWidth(full, width), count.Tenth(), holds, real});
    if (holds && kept) {
      chosen = std::move(kept);
      meter.Within(0, 1);
      return {};
    }
    if (kept) remove(*kept);
    if (holds) {
      pass = width;
    } else {
      fail = width;
    }
    if (settled()) break;
    // The next width: the area the pace asks for (frames a second fall about
    // as the area grows), kept inside what is still open.
    const double ratio = std::sqrt(std::max(0.05, static_cast<double>(count.Tenth()) / judged_rate));
    int next = static_cast<int>(width * ratio) / kWidthStep * kWidthStep;
    if (holds) next = std::max(next, width + kWidthStep);
    const int low = std::max(pass + kWidthStep, smallest), high = fail - kWidthStep;
    if (low > high) break;
    // A guess that would only creep towards the other bound goes a third of
    // the way instead.
    const int third = (high - low) / 3 / kWidthStep * kWidthStep;
    if (pass > 0 && fail <= largest) next = holds ? std::max(next, low + third) : std::min(next, high - third);
    width = std::clamp(next, low, high);
  }
  sample_pictures.clear();
  int winner = pass > 0 ? pass : smallest;
  // The winner on the whole part; a smaller size while it misses.
  for (int attempt = 0;; ++attempt) {
    std::unique_ptr<Build> build = new_build(winner, 0, limit);
    const double end = attempt == 0 ? 1.0 : std::min(1.0, at + (1 - at) / 2);
    message = RunBuild(settings, made, meter, *build, at, end, cancelled);
    at = end;
    if (!message.empty()) {
      remove(*build);
      return message;
    }
    RateCount count;
    CountRate(*build, settings.rate, false, count);
    trials.push_back({build->geometry, count.Tenth(), count.Holds(), true});
    const int smaller = std::max(smallest, static_cast<int>(winner * std::sqrt(std::max(
                                                             0.05, static_cast<double>(count.Tenth()) / settings.rate))) /
                                               kWidthStep * kWidthStep);
    if (count.Holds() || winner == smallest || attempt + 1 >= kMostRebuilds || build->facts.kept_frames == 0) {
      chosen = std::move(build);
      return {};
    }
    remove(*build);
    winner = std::min(winner - kWidthStep, smaller);
  }
}

// Whether the run searches for the largest size that keeps the pace, or
// builds at the size the settings give.
bool SearchesSize(const MakeSettings& settings) { return settings.rate > 0 && settings.fit != Fit::kForced; }

// The movie's pictures: the size search's winner, or one build at the size
// the settings give.
std::string BuildPictures(const MakeSettings& settings, StageMeter& meter, const std::string& work, int64_t limit,
                          Made& made, std::unique_ptr<Build>& chosen, bool& cancelled) {
  const bool search = SearchesSize(settings);
  meter.Begin(search ? kSearchStage : kBuildStage, 1, kStageCount);
  std::string message;
  if (search) {
    message = SearchSize(settings, made, meter, work, limit, chosen, made.trials, cancelled);
  } else {
    chosen = std::make_unique<Build>();
    chosen->geometry = made.geometry;
    chosen->window_width = WindowWidthFor(settings, made.geometry.width);
    chosen->pictures = limit;
    chosen->folder = Joined(work, kBuildFolderPrefix);
    message = RunBuild(settings, made, meter, *chosen, 0, 1, cancelled);
  }
  if (!message.empty()) return message;
  meter.Within(0, 1);
  meter.End();
  return {};
}

// What the chosen build is, for the summary; empty when its movie can go on
// to the sound, else why not.
std::string TakeChosenBuild(const MakeSettings& settings, const Build& chosen, Made& made) {
  made.geometry = chosen.geometry;
  made.window_width = chosen.window_width;
  made.taken = chosen.taken;
  made.built = chosen.folder;
  made.seconds = reelplay::FramesShownPerSecond(chosen.movie);
  made.kept = chosen.facts.kept_frames;
  made.stream_bytes = chosen.facts.stream_bytes;
  if (SearchesSize(settings)) {
    RateCount count;
    CountRate(chosen, settings.rate, false, count);
    made.rate_held = count.Holds();
  }
  if (chosen.facts.kept_frames == 0) return NoFrameKept(settings, made, chosen.facts);
  return StreamBeyondRange(settings.video, settings.start, chosen.facts.stream_bytes, chosen.movie.frames);
}

// The clip's sound beside the movie: taken, levelled, written as a WAVE
// file and converted by tonecast.
std::string MakeSound(const MakeSettings& settings, StageMeter& meter, StagePort& stage_port, const std::string& work,
                      const std::string& movie, Made& made, bool& cancelled) {
  meter.Begin(kSoundStage, 2, kStageCount);
  std::vector<int16_t> samples;
  made.sound_samples = SoundSamplesFor(made.taken.pictures);
  // A stop seen here ends the taking of the sound with "中止しました".
  auto share_done = [&](double share) {
    const bool go_on = meter.Show(share / 2);
    if (!go_on) cancelled = true;
    return go_on;
  };
  std::string message = TakeSound(settings.video, settings.audio_track, settings.start, made.sound_samples, share_done,
                                  samples, made.sound.track);
  if (!message.empty()) return message;
  made.sound.level = LevelSound(samples, settings.volume, settings.volume_db);
  const std::vector<uint8_t> wave = MonoWave(samples, kSoundRate);
  const std::string wave_path = Joined(movie, kSoundName);
  shell::MessageDetail detail;
  const shell::FileOutcome saved = shell::SaveWholeFileOutcome(wave_path, wave.data(), static_cast<int32_t>(wave.size()), &detail);
  if (saved == shell::FileOutcome::kCancelled) {
    cancelled = true;
    return shell::FileMessage(saved);
  }
  if (saved != shell::FileOutcome::kNone) return FailureText(settings, work, shell::FileOutcomeText(saved), detail);
  shell::Tool inner("tonecast", shell::kSmallProgramWorkSlots, stage_port);
  stage_port.Bind(inner);
  message = StageResult("sound (tonecast)", tonecast::RunSoundConversion(wave_path, inner), stage_port, cancelled, settings, work);
  if (!message.empty()) return message;
  meter.End();
  return {};
}

// The movie's and the sound's streams cut into pieces by bankcut.
std::string MakePieces(const MakeSettings& settings, StageMeter& meter, StagePort& stage_port, const std::string& work,
                       const std::string& movie, bool& cancelled) {
  meter.Begin(kPiecesStage, 3, kStageCount);
  shell::Tool inner("bankcut", shell::kSmallProgramWorkSlots, stage_port);
  stage_port.Bind(inner);
  const std::string message = StageResult("pieces (bankcut)", bankcut::RunSplit(Joined(movie, format::kMovieStreamName), inner),
                                          stage_port, cancelled, settings, work);
  if (!message.empty()) return message;
  meter.End();
  return {};
}

// The run after the checks, inside the work folder: the pictures, the
// sound, the pieces, then the movie's description.
std::string MakeAll(const MakeSettings& settings, shell::Tool& tool, const std::string& work, int64_t limit, Made& made,
                    bool& cancelled) {
  StageMeter meter(tool);
  StagePort stage_port(meter);
  std::unique_ptr<Build> chosen;
  std::string message = BuildPictures(settings, meter, work, limit, made, chosen, cancelled);
  if (message.empty()) message = TakeChosenBuild(settings, *chosen, made);
  if (!message.empty()) return message;
  const std::string movie = Joined(chosen->folder, kMovieFolder);
  message = MakeSound(settings, meter, stage_port, work, movie, made, cancelled);
  if (message.empty()) message = MakePieces(settings, meter, stage_port, work, movie, cancelled);
  if (!message.empty()) return message;
  if (!meter.Show(1)) {
    cancelled = true;
    return std::string(shell::kCancelledMessage);
  }
  return DescribeMovie(movie, made);
}

}  // namespace

shell::RunOutcome RunMake(const MakeSettings& settings, shell::Tool& tool, std::string& summary, std::string* brief,
                          MadeMovie* placed) {
  summary.clear();
  if (brief != nullptr) brief->clear();
  if (placed != nullptr) *placed = MadeMovie{};
  auto refuse = [&](const std::string& message) {
    tool.port.ShowMessage(message, shell::MessageIcon::kWarning);
    return shell::RunOutcome::kRefused;
  };
  Made made;
  std::string message = ProbeClip(settings.video, made.facts);
  if (!message.empty()) return refuse(message);
  if (made.facts.still && settings.duration < 0) {
    return refuse(shell::TextIn(Language(), "%s: 静止画です: --duration を指定して下さい（例 --duration 5）", {settings.video}));
  }
  int sound_track = 0;
  message = ChooseSoundTrack(settings.video, made.facts, settings.audio_track, sound_track);
  if (!message.empty()) return refuse(message);
  message = ChoosePictureGeometry(made.facts.width, made.facts.height, made.facts.shape, settings.fit,
                                  settings.forced_width, settings.forced_height, made.geometry);
  if (!message.empty()) return refuse(settings.video + ": " + message);
  int64_t limit = 0;
  message = ChoosePart(settings, made.facts, limit);
  if (message.empty()) message = CheckVideoOutsideResults(settings);
  if (!message.empty()) return refuse(message);
  WorkFolder work_folder;
  message = MakeWorkFolder(settings.output_folder, work_folder);
  if (!message.empty()) {
    work_folder.Remove();
    return refuse(message);
  }
  const std::string& work = work_folder.path();

  shell::StartProgress(tool);
  tool.progress.cancel_requested = 0;
  bool cancelled = false;
  message = MakeAll(settings, tool, work, limit, made, cancelled);
  if (message.empty()) {
    std::vector<std::string_view> names = {kScreensFolder, kMovieFolder};
    if (settings.keep_pictures) names.push_back(kPicturesFolder);
    message = MoveIntoPlace(work, made.built, settings.output_folder, names);
  }
  work_folder.Remove();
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
  if (brief != nullptr) *brief = BriefSummary(settings, made);
  if (placed != nullptr) *placed = {made.geometry, made.window_width, made.kept, static_cast<int>(made.trials.size())};
  tool.port.ShowMessage(settings.summary_in_message ? std::string(shell::kFinishedMessage) + "\n\n" + summary : std::string(shell::kFinishedMessage),
                        shell::MessageIcon::kNone);
  return shell::RunOutcome::kSucceeded;
}

}  // namespace reelmake
