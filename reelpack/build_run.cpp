#include "reelpack/build_run.h"

#include <algorithm>
#include <vector>

#include "format/names.h"
#include "reelpack/beyond_window.h"
#include "reelpack/movie_builder.h"
#include "reelpack/range_note.h"
#include "shell/command_line_text.h"
#include "shell/message_detail.h"
#include "shell/output_guard.h"
#include "shell/progress.h"
#include "shell/series_hint.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace reelpack {
namespace {

constexpr int kLastFrameNumber = format::kMaxFrames - 1;

std::string OutputPath(const MovieSettings& settings, std::string_view name) {
  return shell::PathInFolder(settings.output_folder, name);
}

// Loads frames 0 .. end into work blocks; the first failure's message, its
// detail naming the frame (with a guess at why a frame is not there).
std::string LoadFrames(const MovieSettings& settings, std::string_view trimmed, shell::Tool& tool,
                       std::vector<std::span<uint8_t>>& frames, shell::MessageDetail& detail) {
  for (int n = 0; n <= settings.end_number; ++n) {
    uint8_t* block = nullptr;
    int32_t length = 0;
    const std::string name = format::SeriesFrameName(trimmed, n);
    const shell::FileOutcome loaded = shell::LoadWholeFileOutcome(tool.work, name, 0, block, length, &detail);
    if (loaded == shell::FileOutcome::kNotFound) {
      const std::string hint =
          shell::MissingFrameHint([trimmed](int32_t m) { return format::SeriesFrameName(trimmed, m); }, n, 0);
      if (!hint.empty()) detail.reason += "; " + hint;
    }
    if (loaded != shell::FileOutcome::kNone) return shell::FileMessage(loaded);
    if (length < format::kS05FileSize) {
      detail = {name, shell::FileSizeText(length) + "; an S05 image has at least " +
                          shell::GroupedNumber(format::kS05FileSize)};
      return std::string(kFrameTooSmall);
    }
    frames.emplace_back(block, static_cast<size_t>(length));
  }
  return std::string();
}

// Refuses a movie whose stream or index would replace one of its frames.
std::string CheckOutputsAreNotInputs(const MovieSettings& settings, std::string_view trimmed) {
  std::vector<std::string> inputs;
  for (int n = 0; n <= settings.end_number; ++n) inputs.push_back(format::SeriesFrameName(trimmed, n));
  const std::string outputs[] = {OutputPath(settings, format::kMovieStreamName), OutputPath(settings, format::kMovieIndexName)};
  const std::string clash = shell::FindOutputThatIsAnInput(inputs, outputs);
  return clash.empty() ? std::string() : shell::OutputIsAnInputMessage(clash);
}

// Whether an earlier movie stands where the run writes: either file of the
// pair, which a run without a frame must not replace.
bool EarlierMovieStands(const MovieSettings& settings) {
  return shell::IsFile(OutputPath(settings, format::kMovieStreamName)) || shell::IsFile(OutputPath(settings, format::kMovieIndexName));
}

MovieBuildFacts FactsOf(const MovieBuild& build, int32_t frames_encoded, bool beyond_window) {
  MovieBuildFacts facts;
  facts.beyond_window = beyond_window;
  facts.source_frames = frames_encoded;
  facts.kept_frames = build.entry_count;
  facts.stream_bytes = build.position;
  facts.first_frame_ticks = build.first_record_cost < 0 ? 0 : TicksToKeep(build.first_record_cost);
  return facts;
}

bool AnyBeyondWindow(const std::vector<std::span<uint8_t>>& frames, const MovieSettings& settings) {
  return std::any_of(frames.begin(), frames.end(), [&settings](std::span<const uint8_t> frame) {
    return ReachesBeyondWindow(frame, settings.window_width, settings.window_height);
  });
}

// The detail of a success, in the front end's language and words: in a
// dialog where the files went, then the note on pictures larger than the
// window on a line of its own; on the command line the note alone (its
// summary names the folder).
shell::MessageDetail SuccessDetail(const MovieSettings& settings, bool beyond_window) {
  const int w = settings.window_width, h = settings.window_height;
  if (settings.front_end == shell::FrontEnd::kDialog) {
    const shell::MessageLanguage language = shell::DialogLanguage();
    std::string lines = shell::WrittenFolderLine(language, settings.output_folder);
    if (beyond_window) lines += "\n" + BeyondWindowDialogNote(language, w, h);
    return {"", lines};
  }
  if (!beyond_window) return {};
  return {"", BeyondWindowNote(shell::CommandLineLanguage(), w, h)};
}

// The build's ProgressCheck: a checkpoint after every batch of trials.
double SearchPercent(int frame, int round, int64_t permutation, int end_number, int level) {
  double count = static_cast<double>(PermutationCount(level));
  return (frame * 200.0 * count + round * count + static_cast<double>(permutation)) / (end_number + 1) / 200.0 /
         count * 100.0;
}

}  // namespace

MovieSettings MovieOfSeries(const ScreenSeries& series) {
  MovieSettings settings;
  settings.file_field = series.prefix + shell::FrameNumberText(0) + std::string(format::kS05Extension);
  settings.end_number = series.last;
  return settings;
}

std::string CheckMovieSettings(const MovieSettings& settings) {
  if (settings.end_number < 0 || settings.end_number > kLastFrameNumber) return std::string(kEndNumberOutOfRange);
  if (settings.window_width % 2 != 0) return std::string(kWidthNotEven);
  if (settings.window_width < format::kMinWindowWidth || settings.window_width > format::kMaxWindowWidth) {
    return std::string(kWidthOutOfRange);
  }
  if (settings.window_height < format::kMinWindowHeight || settings.window_height > format::kMaxWindowHeight) {
    return std::string(kHeightOutOfRange);
  }
  std::string_view trimmed = shell::TrimTrailingWhiteSpace(settings.file_field);
  if (!shell::EndsWithIgnoringCase(trimmed, format::kSeriesS05Extension)) return std::string(kNotAnS05File);
  if (shell::CountCharacters(settings.file_field) < format::kSeriesNumberCharacters) return std::string(kBadFileName);
  return std::string();
}

std::string NoFrameKeptReason(const MovieBuildFacts& facts) {
  return "the first frame needs " + std::to_string(facts.first_frame_ticks) + " ticks to be drawn, it is shown for " +
         std::to_string(format::kTicksPerFrame);
}

shell::RunOutcome RunMovieBuild(const MovieSettings& settings, shell::Tool& tool, MovieBuildFacts* facts) {
  if (tool.progress.job_busy) return shell::RunOutcome::kIgnored;
  if (std::string check = CheckMovieSettings(settings); !check.empty()) {
    shell::MessageDetail detail;
    const std::string field(shell::TrimTrailingWhiteSpace(settings.file_field));
    if (check == kNotAnS05File) detail = {field, "the name does not end in .s05"};
    if (check == kBadFileName) detail = {field, "the name is shorter than a four-digit number and .s05"};
    tool.port.ShowMessage(check, shell::MessageIcon::kWarning, detail);
    return shell::RunOutcome::kRefused;
  }
  const std::string_view trimmed = shell::TrimTrailingWhiteSpace(settings.file_field);
  const format::WindowGeometry g = format::MakeWindowGeometry(settings.window_width, settings.window_height);
  const int level = settings.optimisation_level;

  MovieBuild build;  // this run's buffers and search threads
  std::string message = StartMovieBuild(build, g, level);
  shell::StartProgress(tool);

  std::vector<std::span<uint8_t>> frames;
  shell::MessageDetail detail;
  int32_t frames_encoded = 0;
  bool beyond_window = false;
  auto tell_facts = [&] {
    if (facts != nullptr) *facts = FactsOf(build, frames_encoded, beyond_window);
  };
  if (message.empty()) message = LoadFrames(settings, trimmed, tool, frames, detail);
  // Looked at before the encoding, which reorders the frames' palettes.
  if (message.empty()) beyond_window = AnyBeyondWindow(frames, settings);
  if (message.empty()) message = CheckOutputsAreNotInputs(settings, trimmed);
  if (message.empty()) {
    for (int t = 0; t <= settings.end_number && message.empty(); ++t) {
      auto check = [&](int round, int64_t permutation) {
        return shell::ProgressCheckpoint(
            tool, SearchPercent(t, round, permutation, settings.end_number, build.level));
      };
      if (!AddMovieFrame(build, t, frames[static_cast<size_t>(t)], check, message)) {
        tell_facts();
        return shell::RunOutcome::kCancelled;  // the checkpoint has released all and said so
      }
      if (message.empty()) frames_encoded = t + 1;
    }
  }
  tell_facts();
  if (message.empty() && tool.port.StopRequested()) {  // asked to stop after the last checkpoint
    shell::EndCancelledRun(tool);
    return shell::RunOutcome::kCancelled;
  }
  if (message.empty() && build.entry_count == 0 && EarlierMovieStands(settings)) {
    // A movie without a frame is no result to put in the place of one.
    message = std::string(kNoFrameKeptEarlierMovieLeft);
    detail = {"", NoFrameKeptReason(FactsOf(build, frames_encoded, beyond_window))};
  }
  bool written = false;
  if (message.empty()) {
    // The stream and its index belong together: both are replaced or neither.
    const int32_t index_length = FinishMovieIndex(build);
    const shell::FileToSave outputs[] = {
        {OutputPath(settings, format::kMovieStreamName), build.stream.data, static_cast<int32_t>(build.position)},
        {OutputPath(settings, format::kMovieIndexName), build.index.data(), index_length},
    };
    const shell::FileOutcome saved = shell::SaveWholeFilesOutcome(outputs, &detail);
    if (saved == shell::FileOutcome::kCancelled) {  // the program is stopping: neither file was replaced
      shell::EndCancelledRun(tool);
      return shell::RunOutcome::kCancelled;
    }
    message = shell::FileMessage(saved);
    if (message.empty()) {
      message = std::to_string(build.entry_count) + std::string(kFramesMadeSuffix);
      written = true;
    }
  }
  shell::FinishProgress(tool);
  tool.port.ShowMessage(WithRangeNote(message, build.position), shell::MessageIcon::kNone,
                        written ? SuccessDetail(settings, beyond_window) : detail);
  tool.progress.job_busy = 0;
  return written ? shell::RunOutcome::kSucceeded : shell::RunOutcome::kFailed;
}

}  // namespace reelpack
