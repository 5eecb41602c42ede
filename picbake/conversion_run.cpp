#include "picbake/conversion_run.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

#include "format/names.h"
#include "picbake/bmp_frame.h"
#include "picbake/frame_conversion.h"
#include "picbake/frame_pipeline.h"
#include "picbake/frame_survey.h"
#include "picbake/frame_window.h"
#include "picbake/s05_image.h"
#include "shell/message_detail.h"
#include "shell/message_language.h"
#include "shell/output_guard.h"
#include "shell/processors.h"
#include "shell/progress.h"
#include "shell/series_hint.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace picbake {
namespace {

constexpr size_t kFrameNumberAndExtension = 8;  // "0000.bmp"
constexpr size_t kFrameNumberDigits = 4;

// What is wrong with settings that failed their check, in words.
shell::MessageDetail SettingsDetail(const ConversionSettings& settings, std::string_view message) {
  const std::string source(shell::TrimTrailingWhiteSpace(settings.source_name));
  if (message == kBadFrameRange) {
    return {"", "start " + std::to_string(settings.start) + ", end " + std::to_string(settings.end) +
                    "; 0 <= start <= end <= " + std::to_string(shell::kLastFrameNumber) + " needed"};
  }
  if (message == kOffsetOutOfRange) {
    return {"", "the last output number would be " +
                    std::to_string(int64_t{settings.offset} + settings.end - settings.start) + "; 0 to " +
                    std::to_string(kLastOutputNumber) + " possible"};
  }
  if (message == kNotBmpFile) return {source, "the name does not end in .bmp"};
  if (message == kBadFileName) return {source, "the name is shorter than a four-digit number and .bmp"};
  return {};
}

// Whether the named file's name has the frame number's four digits before ".bmp".
bool NameEndsInFrameNumber(std::string_view source) {
  const std::string_view number = shell::DropLastCharacters(source, format::kBmpExtension.size());
  if (number.size() < kFrameNumberDigits) return false;
  for (char c : number.substr(number.size() - kFrameNumberDigits)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// How the front end sets the start number: the command line's option or
// the dialog's field, as the dialog shows it.
std::string StartAdvice(shell::FrontEnd front_end, int32_t start) {
  if (front_end == shell::FrontEnd::kDialog) {
    return "set " + shell::DialogText(kStartFieldLabel) + " to " + std::to_string(start);
  }
  return "give --start " + std::to_string(start);
}

// Adds to the detail of a frame that is not there a guess at why: the
// frames around it (with the start number to give when the series begins
// later), or a name that has no four-digit number.
void AddMissingFrameHint(const ConversionSettings& settings, int32_t missing, shell::MessageDetail& detail) {
  const std::string_view base = InputBase(settings);
  const shell::FrontEnd front_end = settings.front_end;
  std::string hint = shell::MissingFrameHint([base](int32_t n) { return InputFrameName(base, n); }, missing,
                                             settings.start,
                                             [front_end](int32_t n) { return StartAdvice(front_end, n); });
  const std::string_view source = shell::TrimTrailingWhiteSpace(settings.source_name);
  if (hint.empty() && !NameEndsInFrameNumber(source)) {
    hint = "the named file " + std::string(source) + " does not end in a four-digit number and .bmp";
  }
  if (!hint.empty()) detail.reason += "; " + hint;
}


// Refuses outputs that would replace frames of the range (an output folder
// that is the pictures' folder, with a series named like the previews).
std::string CheckOutputsAreNotInputs(const ConversionSettings& settings) {
  std::vector<std::string> inputs, outputs;
  for (int32_t f = settings.start; f <= settings.end; ++f) {
    inputs.push_back(InputFrameName(InputBase(settings), f));
    const std::string name = shell::FrameNumberText(settings.offset + f - settings.start);
    outputs.push_back(OutputPath(settings, name + std::string(format::kS05Extension)));
    if (settings.write_previews) {
      outputs.push_back(OutputPath(settings, std::string(format::kPreviewPrefix) + name + std::string(format::kBmpExtension)));
    }
  }
  const std::string clash = shell::FindOutputThatIsAnInput(inputs, outputs);
  return clash.empty() ? std::string() : shell::OutputIsAnInputMessage(clash);
}

enum class PassEnd { kDone, kFailed, kCancelled };

// A dialog's "終了しました" says under it where the files went; the command
// line's summary says it itself.
shell::MessageDetail SuccessDetail(const ConversionSettings& settings) {
  if (settings.front_end != shell::FrontEnd::kDialog) return {};
  return {"", shell::WrittenFolderLine(shell::DialogLanguage(), settings.output_folder)};
}

// Threads converting the range side by side: none (all on the run's thread,
// no pipeline) for a single frame or a single thread.
int PipelineThreads(const ConversionSettings& settings, int threads) {
  return threads > 1 && settings.end > settings.start ? threads : 0;
}

// Frames converted ahead of the writer: none without a pipeline.
int32_t Lookahead(int pipeline_threads) {
  return pipeline_threads > 0 ? FramePipeline::Lookahead(pipeline_threads) : 0;
}

// The window's slots: the frames in flight (at least the one being converted)
// and those their scene walks reach on either side.
int32_t WindowSlots(const ConversionSettings& settings, int pipeline_threads) {
  return std::max(Lookahead(pipeline_threads), 1) + 2 * PixelReach(settings.scene_limit);
}

// Writes converted frame f's S05 image and preview (where the settings want
// previews) to their temporaries, built in files: a conversion's failure, or
// the first file that cannot be written, ends the frame's staging.
void StageFrameFiles(const ConversionSettings& settings, int32_t f, const FrameOutput& output, OutputFiles& files,
                     StagedFrame& staged) {
  ClearStagedFrame(staged);
  staged.failure = output.failure;
  if (!staged.failure.empty()) return;
  BuildOutputFiles(output, files, settings.write_previews);
  const std::string name = shell::FrameNumberText(settings.offset + f - settings.start);
  // The staging's message; one that saw a stop request is a stop's.
  auto staged_as = [&staged](shell::FileOutcome outcome) {
    staged.stopped = outcome == shell::FileOutcome::kCancelled;
    staged.failure = shell::FileMessage(outcome);
    return outcome == shell::FileOutcome::kNone;
  };
  if (!staged_as(shell::StageWholeFileOutcome(OutputPath(settings, name + std::string(format::kS05Extension)), files.s05,
                                              kS05FileSize, staged.files[0], &staged.detail))) {
    return;
  }
  staged.staged = 1;
  if (!settings.write_previews) return;
  if (staged_as(shell::StageWholeFileOutcome(
          OutputPath(settings, std::string(format::kPreviewPrefix) + name + std::string(format::kBmpExtension)),
          files.preview, files.preview_length, staged.files[1], &staged.detail))) {
    staged.staged = 2;
  }
}

// Pass 2: every frame converted and saved, a checkpoint after each. The
// run's thread converts in the memory of thread 0 (in the pipeline as well,
// and alone once the helpers have ended) and puts every frame's files in
// place.
PassEnd ConvertFrames(const ConversionSettings& settings, const FrameSurvey& survey, FrameWindow& window,
                      ConversionMemory& memory, int pipeline_threads, shell::Tool& tool, std::string& message,
                      shell::MessageDetail& detail) {
  const int32_t start = settings.start, end = settings.end;
  const int32_t reach = PixelReach(settings.scene_limit);
  SceneJudge judge(survey.store, window, settings.scene_limit);
  std::unique_ptr<FramePipeline> pipeline;
  if (pipeline_threads > 0) {
    pipeline = std::make_unique<FramePipeline>(
        survey.store, window, memory, settings, judge, pipeline_threads, start, end,
        [&settings](int32_t f, const FrameOutput& output, OutputFiles& files, StagedFrame& staged) {
          StageFrameFiles(settings, f, output, files, staged);
        });
  }
  StagedFrame own_staged;
  for (int32_t f = start; f <= end; ++f) {
    StagedFrame* staged = &own_staged;
    if (pipeline) {
      staged = &pipeline->Take(f);
    } else {
      window.ReleaseBelow(f - reach);
      ConvertFrame(survey.store, window, f, settings, judge, memory.Workspace(0), memory.Output(0));
      StageFrameFiles(settings, f, memory.Output(0), memory.Files(0), own_staged);
    }
    bool stopped = false;
    message = PlaceStagedFrame(*staged, detail, stopped);
    if (stopped) {  // the program is stopping: the files under way were dropped
      pipeline.reset();
      shell::EndCancelledRun(tool);
      return PassEnd::kCancelled;
    }
    if (!message.empty()) return PassEnd::kFailed;
    // A checkpoint that stops the run releases the frames: the helpers end
    // first, and the files of the frames staged ahead are dropped. The
    // cancel request is set only here and by the front end's handlers, which
    // run inside the checkpoint on this thread, so it is seen here in time.
    // The frames up to the stopping checkpoint are converted on this thread.
    // A stop request from outside counts as a cancel.
    if (tool.port.StopRequested()) tool.progress.cancel_requested = 1;
    if (pipeline && tool.progress.cancel_requested) pipeline.reset();
    const double percent = static_cast<double>(f - start) / static_cast<double>(end - start + 1) * 100.0;
    if (!shell::ProgressCheckpoint(tool, percent)) return PassEnd::kCancelled;
  }
  return PassEnd::kDone;
}

}  // namespace

std::string CheckConversionSettings(const ConversionSettings& settings) {
  const int64_t start = settings.start, end = settings.end, offset = settings.offset;
  if (start < 0 || start > shell::kLastFrameNumber || end < 0 || end > shell::kLastFrameNumber || start > end) {
    return std::string(kBadFrameRange);
  }
  if (offset < 0 || offset + end - start > kLastOutputNumber) return std::string(kOffsetOutOfRange);
  if (!shell::EndsWithIgnoringCase(shell::TrimTrailingWhiteSpace(settings.source_name), format::kBmpExtension)) {
    return std::string(kNotBmpFile);
  }
  if (shell::CountCharacters(settings.source_name) < kFrameNumberAndExtension) return std::string(kBadFileName);
  return {};
}

std::string_view InputBase(const ConversionSettings& settings) {
  return shell::DropLastCharacters(shell::TrimTrailingWhiteSpace(settings.source_name), kFrameNumberAndExtension);
}

ConversionSettings ConversionOfSeries(const PictureSeries& series) {
  ConversionSettings settings;
  settings.source_name = series.prefix + shell::FrameNumberText(series.first) + std::string(format::kBmpExtension);
  settings.start = series.first;
  settings.end = series.last;
  return settings;
}

std::string OutputPath(const ConversionSettings& settings, std::string_view name) {
  return shell::PathInFolder(settings.output_folder, name);
}

shell::RunOutcome RunConversion(const ConversionSettings& settings, shell::Tool& tool) {
  return RunConversion(settings, tool, shell::UsableProcessorCount());
}

shell::RunOutcome RunConversion(const ConversionSettings& settings, shell::Tool& tool, int threads) {
  if (tool.progress.job_busy) return shell::RunOutcome::kIgnored;

  std::string message = CheckConversionSettings(settings);
  if (!message.empty()) {
    tool.port.ShowMessage(message, shell::MessageIcon::kWarning, SettingsDetail(settings, message));
    return shell::RunOutcome::kRefused;
  }

  // With several threads the outputs are checked against the inputs while
  // the frames are read (both before anything is written); a failure of the
  // reading still comes first.
  std::string clash;
  std::thread checker;
  if (threads > 1) checker = std::thread([&settings, &clash] { clash = CheckOutputsAreNotInputs(settings); });
  // The window comes first where there is room for it, so pass 1 leaves the
  // frames pass 2 starts with in its slots; where there is not, pass 2
  // reads every frame again into a window made after pass 1.
  const int pipeline_threads = PipelineThreads(settings, threads);
  const int32_t slots = WindowSlots(settings, pipeline_threads);
  FrameSurvey survey;
  auto window = std::make_unique<FrameWindow>(InputBase(settings), survey, settings.start,
                                              settings.end - settings.start + 1, slots, tool.work);
  if (!window->Ready()) window.reset();
  std::function<uint8_t*(int32_t)> keep;
  if (window) keep = [&window](int32_t i) { return window->SurveyBuffer(i); };
  message = SurveyFrameRange(InputBase(settings), settings.start, settings.end, survey, threads,
                             [&tool] { return tool.port.StopRequested(); }, keep);
  if (checker.joinable()) checker.join();
  shell::MessageDetail detail = survey.failure;
  if (survey.failure_outcome == shell::FileOutcome::kNotFound) {
    AddMissingFrameHint(settings, settings.start + static_cast<int32_t>(survey.store.frames.size()), detail);
  }
  if (message.empty() || survey.failure_outcome == shell::FileOutcome::kCancelled) {
    if (tool.port.StopRequested()) {  // asked to stop while loading: nothing is written
      shell::EndCancelledRun(tool);
      return shell::RunOutcome::kCancelled;
    }
  }
  if (message.empty()) message = threads > 1 ? clash : CheckOutputsAreNotInputs(settings);
  std::unique_ptr<ConversionMemory> memory;
  if (message.empty()) {
    if (window) {
      window->KeepSurveyed();
    } else {
      window = std::make_unique<FrameWindow>(InputBase(settings), survey, slots, tool.work);
    }
    memory = std::make_unique<ConversionMemory>(std::max(pipeline_threads, 1), tool.work);
    if (!window->Ready() || !memory->Ready()) message = shell::kNoMemory;
  }
  if (!message.empty()) {
    shell::ReleaseAllWork(tool.work);
    tool.port.ShowMessage(message, shell::MessageIcon::kWarning, detail);
    return shell::RunOutcome::kFailed;
  }

  shell::StartProgress(tool);
  const PassEnd end = ConvertFrames(settings, survey, *window, *memory, pipeline_threads, tool, message, detail);
  if (end == PassEnd::kCancelled) return shell::RunOutcome::kCancelled;
  shell::FinishProgress(tool);
  if (message.empty()) message = shell::kFinishedMessage;
  tool.port.ShowMessage(message, shell::MessageIcon::kNone, end == PassEnd::kDone ? SuccessDetail(settings) : detail);
  tool.progress.job_busy = 0;
  return end == PassEnd::kDone ? shell::RunOutcome::kSucceeded : shell::RunOutcome::kFailed;
}

}  // namespace picbake
