/*
 * Carries out one play job: it finds and loads the movie, plays it once to time, check and report
 * it, and plays it again if PNG frames, a contact sheet or a video were asked for. The second pass
 * needs results of the first, such as the number of kept frames and the end tick. Outputs does the
 * writing: Start, then Frame for each kept frame in playing order, then Finish, with Abandon after
 * a failure or a stop. Errors travel as text, an empty string meaning success, and a text returned
 * from a frame callback ends the playing.
 */
#include "reelplay/play_run.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "reelplay/contact_sheet.h"
#include "reelplay/movie_files.h"
#include "reelplay/movie_playback.h"
#include "reelplay/movie_report.h"
#include "reelplay/png_file.h"
#include "reelplay/screen_picture.h"
#include "reelplay/series_check.h"
#include "reelplay/video_file.h"
#include "shell/command_line_text.h"
#include "shell/output_guard.h"
#include "shell/path_text.h"
#include "shell/progress.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace reelplay {
namespace {

// Share of the progress bar the first pass takes when outputs follow.
constexpr double kFirstPassShare = 10.0;

// The separator is added only where the folder lacks one. The empty case must come first, since
// back() needs a character to read.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return shell::IsPathSeparator(folder.back()) ? folder + name : folder + "/" + name;
}

// An existing folder is accepted as it is. Only the last level is created, so the parent must
// already be there. The error_code form reports a failure as a value instead of throwing, and the
// folder is looked up again before success is claimed.
std::string MakeFolder(const std::string& folder) {
  if (shell::IsFolder(folder)) return {};
  std::error_code error;
  std::filesystem::create_directory(shell::PathFromUtf8(folder), error);
  if (error || !shell::IsFolder(folder)) return folder + ": the folder cannot be made (" + error.message() + ")";
  return {};
}

// Everything the second pass writes.
class Outputs {
 public:
  // Holds references only, so the three objects must outlive it. The movie has to be the finished
  // result of the first pass, not the one the second pass is still filling.
  Outputs(const PlaySettings& settings, const MovieFiles& files, const PlayedMovie& movie)
      : settings_(settings), files_(files), movie_(movie) {}

  // Must succeed before the first Frame. The folder comes before the video, so a folder that
  // cannot be made fails the run before a video is opened.
  std::string Start() {
    if (!settings_.frames_folder.empty()) {
      std::string message = MakeFolder(settings_.frames_folder);
      if (!message.empty()) return message;
    }
    // These are places in the list of kept frames. Frame compares them one after another, so they
    // have to be in rising order.
    if (!settings_.sheet_path.empty()) chosen_ = SheetChoice(movie_.frames.size());
    if (!settings_.video_path.empty()) {
      // Only a view of the loaded bytes, left empty when the movie has no sound.
      std::span<const uint8_t> sound;
      if (files_.sound.present) sound = files_.sound.bytes;
      return video_.Open(settings_.video_path, sound, movie_.end_tick);
    }
    return {};
  }

  // The progress of the second pass, 0 to 100.
  double Percent(const KeptFrame& kept) const {
    // With a video the work grows with the ticks written, so a long-held frame moves the bar
    // further than a short one. Otherwise frames are counted, and the + 1 brings the last one to
    // 100.
    if (!settings_.video_path.empty()) return 100.0 * static_cast<double>(kept.shown_tick) / static_cast<double>(movie_.end_tick);
    return 100.0 * (kept.entry + 1) / static_cast<double>(movie_.frames.size());
  }

  // Handles one kept frame for whichever outputs were asked for. An error returned here stops the
  // second pass through the callback in RunPlay.
  std::string Frame(const KeptFrame& kept, const format::DecodedFrame& decoded, const uint8_t* page) {
    ShowPage(page, decoded.palette, picture_);
    // A frame's duration is known only when the next one arrives, so the video runs one picture
    // behind. With frames shown at ticks 2 and 4, the first call adds ticks 0 and 1 of the
    // starting picture, and the second adds ticks 2 and 3 of the first frame.
    if (!settings_.video_path.empty()) {
      // The picture before this one stays up to the tick this one is shown.
      while (video_.ticks_added() < kept.shown_tick) {
        std::string message = video_.AddTick(shown_);
        if (!message.empty()) return message;
      }
      // Must follow the loop; set earlier, the new picture would fill the ticks that belong to the
      // one before.
      shown_ = picture_;
    }
    if (!settings_.frames_folder.empty()) {
      DoubleSize(picture_, doubled_);
      std::string message = EncodePalettePng(2 * kScreenWidth, 2 * kScreenHeight, doubled_, picture_.colours, png_);
      // Named by source frame, so gaps in the numbers show the dropped frames. Two kept frames
      // with one source number would overwrite each other, which is why RunPlay refuses that case.
      const std::string path = JoinPath(settings_.frames_folder, FramePngName(kept.source_frame));
      shell::MessageDetail detail;
      if (!message.empty()) return FileFailure(path, message, detail);
      const shell::FileOutcome saved = shell::SaveWholeFileOutcome(path, png_.data(), static_cast<int32_t>(png_.size()), &detail);
      if (saved != shell::FileOutcome::kNone) return Failed(saved, path, detail);
      ++frames_written_;
    }
    // One comparison a frame is enough, since next_tile_ points at the next wanted place and moves
    // on only after a match.
    if (next_tile_ < chosen_.size() && chosen_[next_tile_] == static_cast<size_t>(kept.entry)) {
      tiles_.push_back({picture_, kept.source_frame, kept.shown_tick});
      ++next_tile_;
    }
    return {};
  }

  // The last picture up to the end, then the video and the sheet made whole.
  std::string Finish() {
    if (!settings_.video_path.empty()) {
      // No later frame comes to push out the last picture, so its ticks up to the end of the movie
      // are added here.
      while (video_.ticks_added() < movie_.end_tick) {
        std::string message = video_.AddTick(shown_);
        if (!message.empty()) return message;
      }
      std::string message = video_.Finish();
      // Read before the message is looked at, so that a stop seen by the video ends the run as
      // cancelled and not as failed.
      stopped_ = video_.stopped();
      if (!message.empty()) return message;
    }
    if (!settings_.sheet_path.empty()) {
      std::vector<uint8_t> rgb;
      int width = 0, height = 0;
      DrawSheet(tiles_, rgb, width, height);
      const std::string message = EncodeRgbPng(width, height, rgb, png_);
      shell::MessageDetail detail;
      if (!message.empty()) return FileFailure(settings_.sheet_path, message, detail);
      const shell::FileOutcome saved =
          shell::SaveWholeFileOutcome(settings_.sheet_path, png_.data(), static_cast<int32_t>(png_.size()), &detail);
      if (saved != shell::FileOutcome::kNone) return Failed(saved, settings_.sheet_path, detail);
    }
    return {};
  }

  // Concerns the video alone; PNG frames saved before the failure or the stop stay in their
  // folder.
  void Abandon() { video_.Abandon(); }

  // Whether a file's save or the video saw a stop request ("中止しました").
  bool stopped() const { return stopped_; }

  // What was written, for the final message, in the user's language.
  std::string Summary() const {
    const shell::MessageLanguage language = shell::CommandLineLanguage();
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : shell::TextIn(language, "、")) + part; };
    if (!settings_.frames_folder.empty()) {
      add(shell::CountIn(language, "%s 枚のPNGコマを %s に", frames_written_,
                         {std::to_string(frames_written_), settings_.frames_folder}));
    }
    if (!settings_.sheet_path.empty()) {
      add(shell::TextIn(language, "一覧画像 %s（%s コマ）", {settings_.sheet_path, std::to_string(tiles_.size())}));
    }
    if (!settings_.video_path.empty()) {
      add(shell::TextIn(language, files_.sound.present ? "ビデオ %s（%s、毎秒60で %s コマ、AAC の音）" : "ビデオ %s（%s、毎秒60で %s コマ、音なし）",
                        {settings_.video_path, video_.codec_name(), std::to_string(movie_.end_tick)}));
    }
    return text;
  }

 private:
  // The message of a save that failed: "中止しました" alone for a stop,
  // else naming the file and why.
  std::string Failed(shell::FileOutcome saved, const std::string& path, const shell::MessageDetail& detail) {
    if (saved != shell::FileOutcome::kCancelled) return FileFailure(path, shell::FileOutcomeText(saved), detail);
    // RunPlay reads this afterwards and ends the run as cancelled, so the text returned is not
    // shown as an error.
    stopped_ = true;
    return shell::FileMessage(saved);
  }

  const PlaySettings& settings_;
  const MovieFiles& files_;
  const PlayedMovie& movie_;
  ScreenPicture picture_;
  ScreenPicture shown_;  // on the screen during the ticks being added: black before the first frame
  std::vector<uint8_t> doubled_, png_;
  MovieVideo video_;
  std::vector<size_t> chosen_;
  // Index into chosen_, not a frame number.
  size_t next_tile_ = 0;
  std::vector<SheetTile> tiles_;
  int frames_written_ = 0;
  bool stopped_ = false;
};

// An empty path means that output was not asked for. A check against a series writes no file, so
// it needs no second pass.
bool WantsOutputs(const PlaySettings& s) { return !s.frames_folder.empty() || !s.sheet_path.empty() || !s.video_path.empty(); }

// Refuses what this build cannot write, and outputs that would replace an input.
std::string CheckOutputs(const PlaySettings& settings, const MovieFiles& files) {
  if ((!settings.frames_folder.empty() || !settings.sheet_path.empty()) && !PngOutputAvailable()) return std::string(kNoPngSupport);
  if (!settings.video_path.empty() && !VideoOutputAvailable()) return std::string(kNoVideoSupport);
  // The index and the files of both streams were read as input; a sheet or video path naming one
  // of them is refused before anything is written.
  std::vector<std::string> inputs = {files.index_path};
  for (const StreamFiles* stream : {&files.movie, &files.sound}) inputs.insert(inputs.end(), stream->paths.begin(), stream->paths.end());
  std::vector<std::string> outputs;
  if (!settings.sheet_path.empty()) outputs.push_back(settings.sheet_path);
  if (!settings.video_path.empty()) outputs.push_back(settings.video_path);
  const std::string clash = shell::FindOutputThatIsAnInput(inputs, outputs);
  return clash.empty() ? std::string() : shell::OutputIsAnInputMessage(clash);
}

}  // namespace

// Four digits are a minimum: 7 gives frame0007.png and 12345 gives frame12345.png. Sorting by name
// therefore follows the frame order up to 9999.
std::string FramePngName(int64_t source_frame) {
  char name[48];
  std::snprintf(name, sizeof name, "frame%04lld.png", static_cast<long long>(source_frame));
  return name;
}

// The message is empty as long as things go well, and each step runs only while it is. The report
// is handed back through the parameter and stays filled even if writing the outputs fails later.
shell::RunOutcome RunPlay(const PlaySettings& settings, shell::Tool& tool, std::string& report) {
  report.clear();
  // Returns before the progress is touched, so the job already running keeps its bar.
  if (tool.progress.job_busy) return shell::RunOutcome::kIgnored;
  shell::StartProgress(tool);
  const bool outputs_wanted = WantsOutputs(settings);
  const double first_share = outputs_wanted ? kFirstPassShare : 100.0;

  // A checkpoint that says stop has shown "中止しました" and ended the run;
  // its text only ends the playing.
  bool stopped_at_checkpoint = false;
  auto checkpoint = [&tool, &stopped_at_checkpoint](double percent) -> std::string {
    if (shell::ProgressCheckpoint(tool, percent)) return {};
    stopped_at_checkpoint = true;
    return std::string(shell::kCancelledMessage);
  };

  MovieLocation location;
  MovieFiles files;
  PlayedMovie movie;
  std::optional<SeriesCheck> check;
  if (!settings.check_series.empty()) check.emplace(settings.check_series);
  std::string message = LocateMovie(settings.movie, location);
  if (message.empty()) message = LoadMovieFiles(location, files);
  // Done before the first pass, so an output that cannot be written is refused without decoding
  // the whole movie first.
  if (message.empty()) message = CheckOutputs(settings, files);

  // First pass: the whole movie decoded, timed and checked; nothing written.
  if (message.empty()) {
    // The number of kept frames is not final during this pass, so progress is measured against the
    // index's entries. With outputs to follow, the 50th of 200 entries stands at 10 x 50 / 200 =
    // 2.5 percent.
    message = PlayMovie(files, movie, [&](const KeptFrame& kept, const format::DecodedFrame& decoded, const uint8_t*) {
      if (check) {
        std::string problem = check->Check(kept, decoded, movie.window.row_bytes, movie.window.height);
        if (!problem.empty()) return problem;
      }
      return checkpoint(first_share * (kept.entry + 1) / static_cast<double>(movie.index.entries.size()));
    });
  }
  // The code below counts on at least one kept frame, for instance when Percent divides by their
  // number.
  if (message.empty() && movie.frames.empty()) message = NoKeptFrameMessage(files);
  if (message.empty()) {
    // Made before the outputs are tried, so the user gets the figures even when writing fails.
    report = MovieReport(files, movie);
    if (check) report += CheckReport(*check, movie.frames.size());
  }
  if (message.empty() && !settings.frames_folder.empty() && !movie.source_frames_rise) {
    message = shell::TextIn(shell::CommandLineLanguage(),
                            "--frames: 待ち時間のため2つの採用コマが同じ元のコマ番号になり、PNGファイルの名前が重なります");
  }

  // Second pass: the outputs.
  std::string written;
  bool stopped = false;  // a stop request before the files were finished, or one a save or the video saw
  if (message.empty() && outputs_wanted) {
    Outputs outputs(settings, files, movie);
    message = outputs.Start();
    if (message.empty()) {
      // Filled by the second playing and then dropped; the outputs work from the complete result
      // of the first.
      PlayedMovie again;
      message = PlayMovie(files, again, [&](const KeptFrame& kept, const format::DecodedFrame& decoded, const uint8_t* page) {
        std::string problem = outputs.Frame(kept, decoded, page);
        if (!problem.empty()) return problem;
        // Maps the outputs' own 0 to 100 onto what the first pass left: half done is 10 + 90 x 50
        // / 100 = 55.
        return checkpoint(first_share + (100.0 - first_share) * outputs.Percent(kept) / 100.0);
      });
    }
    // A stop request before the files are finished: nothing more is kept.
    if (message.empty() && tool.port.StopRequested()) stopped = true;
    if (message.empty() && !stopped) message = outputs.Finish();
    if (message.empty() && !stopped) written = outputs.Summary();
    // Also reached when Start or Finish failed, so an unfinished video is given up whichever step
    // went wrong.
    if (!message.empty() || stopped) outputs.Abandon();
    if (outputs.stopped()) stopped = true;
  }

  // Must come before the next test: the checkpoint has already shown the message and ended the
  // run, and EndCancelledRun would do it a second time.
  if (stopped_at_checkpoint) return shell::RunOutcome::kCancelled;  // the checkpoint ended the run
  // A stop request that arrives after the last file still counts as a cancellation, but it does
  // not hide an error: with a message set, only a stop noticed earlier leads here.
  if (stopped || (message.empty() && tool.port.StopRequested())) {
    shell::EndCancelledRun(tool);
    return shell::RunOutcome::kCancelled;
  }
  // Taken now because the message is about to be filled with the closing line, after which its
  // being empty no longer tells success.
  bool succeeded = message.empty();
  if (succeeded) {
    // The closing line, in the user's language as the report above it.
    const shell::MessageLanguage language = shell::CommandLineLanguage();
    const auto played = static_cast<int64_t>(movie.frames.size());
    message = shell::CountIn(language, "採用コマ %s を再生しました（%s）", played,
                             {std::to_string(played), SecondsText(movie.end_tick)});
    if (check) {
      const auto differing = static_cast<int64_t>(check->mismatches().size());
      message += differing == 0 ? shell::TextIn(language, "、すべて %s と同じです", {check->series()})
                                : shell::TextIn(language, "、%s コマが %s と違います",
                                                {std::to_string(differing), check->series()});
      // Differing frames make the run fail for the caller, although the outputs were written and
      // the closing line still lists them.
      succeeded = differing == 0;
    }
    if (!written.empty()) message += "; " + written;
  }
  // Shared by success and failure: the message is either the closing line or the error. The busy
  // flag tested at the top is cleared last, after the message has been shown.
  shell::FinishProgress(tool);
  tool.port.ShowMessage(message, shell::MessageIcon::kNone);
  tool.progress.job_busy = 0;
  return succeeded ? shell::RunOutcome::kSucceeded : shell::RunOutcome::kFailed;
}

}  // namespace reelplay
