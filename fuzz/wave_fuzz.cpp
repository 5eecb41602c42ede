// A WAVE file as tonecast reads it: the chunk walk on its own, then the whole
// conversion run over the file written into a folder, with a fake front end.
//
// Input: see ReadWaveInput in fuzz/input_layouts.h.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "fuzz/input_layouts.h"
#include "fuzz/scratch_folder.h"
#include "shell/fake_port.h"
#include "shell/port.h"
#include "shell/work_memory.h"
#include "tonecast/sound_run.h"
#include "tonecast/sound_stream.h"

namespace {

constexpr std::string_view kProgramName = "tonecast";
constexpr std::string_view kDataChunk = "data";
constexpr std::string_view kFormatChunk = "fmt ";
constexpr int64_t kChunkHeaderBytes = 8;
const std::string kLowerName = "in.wav";
const std::string kUpperName = "IN.WAV";
const std::string kTrailingBlanks = " \t ";

// A found header starts inside the window, lies whole inside the block, and
// carries the identifier asked for.
void CheckChunkWalk(const fuzz::WaveInput& input) {
  const std::span<const uint8_t> block(input.file);
  const std::string_view identifier = input.walk_for_data ? kDataChunk : kFormatChunk;
  const std::optional<int64_t> found =
      tonecast::FindChunk(block, input.walk_start, input.walk_window_end, identifier);
  if (!found) return;
  const int64_t at = *found;
  fuzz::Require(at >= input.walk_start && at < input.walk_window_end, "header starts inside the walk's window");
  fuzz::Require(at + kChunkHeaderBytes <= static_cast<int64_t>(block.size()), "header lies inside the block");
  fuzz::Require(std::memcmp(block.data() + at, identifier.data(), identifier.size()) == 0,
                "header carries the identifier");
}

void CheckConversionRun(const fuzz::WaveInput& input) {
  const fuzz::ScratchFolder& folder = fuzz::Scratch();
  folder.Empty();
  folder.Write(input.upper_case_name ? kUpperName : kLowerName, input.file);
  std::string field = folder.PathOf(kLowerName);
  if (input.trailing_blanks) field += kTrailingBlanks;

  shell::FakePort port;
  shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
  const shell::RunOutcome outcome = tonecast::RunSoundConversion(field, tool);

  fuzz::Require(port.messages.size() == 1, "a run shows exactly one message");
  fuzz::Require(tool.work.count == 0, "a run gives back all its work memory");
  const std::string stream_name(format::kSoundStreamName);
  if (outcome == shell::RunOutcome::kSucceeded) {
    fuzz::Require(port.LastText() == shell::kFinishedMessage, "success says it finished");
    fuzz::Require(folder.Has(stream_name), "success leaves the sound stream");
    // Every output byte stands for a sample frame of at least one input byte.
    fuzz::Require(folder.Read(stream_name).size() <= input.file.size(), "no more samples than input bytes");
  } else {
    fuzz::Require(outcome == shell::RunOutcome::kFailed, "a file that cannot be converted fails the run");
    fuzz::Require(port.LastText() != shell::kFinishedMessage, "a failure does not say it finished");
    fuzz::Require(!folder.Has(stream_name), "a failed run writes no sound stream");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::WaveInput input = fuzz::ReadWaveInput(data, size);
  CheckChunkWalk(input);
  CheckConversionRun(input);
  return 0;
}
