// A BMP series as picbake's pass 1 reads it: the frames are written into a
// folder and loaded whole as one range on one thread and on several, then
// surveyed as a run's first pass does. Every thread count must give the same
// message, the same frames in the same order, and frames whose bytes are the
// files' bytes; the survey must agree with the whole loading.
//
// Input: see ReadFrameRangeInput in fuzz/input_layouts.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/input_layouts.h"
#include "fuzz/scratch_folder.h"
#include "picbake/bmp_frame.h"
#include "picbake/frame_survey.h"
#include "picbake/reference/frame_range.h"
#include "shell/text.h"
#include "shell/work_memory.h"

namespace {

constexpr std::string_view kLowerStem = "clip";
constexpr std::string_view kUpperStem = "CLIP";
constexpr std::string_view kLowerExtension = ".bmp";
constexpr std::string_view kUpperExtension = ".BMP";
constexpr int kReferenceThreads = 1;
constexpr std::array<int, 2> kSideBySideThreads = {2, 3};

struct LoadResult {
  std::string message;
  shell::WorkBlockTable work{shell::kFrameProgramWorkSlots};
  picbake::FrameStore store;
};

std::string FrameFileName(int number, bool upper_case) {
  return std::string(upper_case ? kUpperStem : kLowerStem) + shell::FrameNumberText(number) +
         std::string(upper_case ? kUpperExtension : kLowerExtension);
}

void WriteSeries(const fuzz::ScratchFolder& folder, const fuzz::FrameRangeInput& input) {
  folder.Empty();
  for (int i = 0; i < input.frame_count; ++i) {
    const std::string name = FrameFileName(input.first_number + i, fuzz::HasBit(input.upper_case_names, i));
    if (fuzz::HasBit(input.folder_frames, i)) {
      folder.MakeFolder(name);
    } else if (!fuzz::HasBit(input.absent_frames, i)) {
      folder.Write(name, input.frames[static_cast<size_t>(i)]);
    }
  }
}

void Load(const std::string& base, const fuzz::FrameRangeInput& input, int threads, LoadResult& result) {
  const int32_t last = input.first_number + input.frame_count - 1;
  result.message = picbake::LoadFrameRange(base, input.first_number, last, result.work, result.store, threads);
}

// The geometry and histogram of two records (a failed load promises no
// more: the blocks of its frames may already be given back).
bool SameGeometry(const picbake::FrameRecord& a, const picbake::FrameRecord& b) {
  return a.length == b.length && a.width == b.width && a.height == b.height && a.stride == b.stride &&
         a.pixel_offset == b.pixel_offset && a.info_header_size == b.info_header_size && a.histogram == b.histogram;
}

// A complete load holds every frame with its file's bytes, and a block for
// each in the run's table.
void RequireCompleteLoadHoldsFiles(const fuzz::FrameRangeInput& input, const LoadResult& result) {
  const picbake::FrameStore& store = result.store;
  fuzz::Require(store.first == input.first_number, "store starts at the first frame");
  fuzz::Require(store.frames.size() <= static_cast<size_t>(input.frame_count), "no more frames than asked for");
  if (!result.message.empty()) return;
  fuzz::Require(store.frames.size() == static_cast<size_t>(input.frame_count), "a complete load stores all");
  fuzz::Require(result.work.count == input.frame_count, "one work block per stored frame");
  for (size_t i = 0; i < store.frames.size(); ++i) {
    const fuzz::Bytes& file = input.frames[i];
    const picbake::FrameRecord& frame = store.frames[i];
    fuzz::Require(frame.length == static_cast<int32_t>(file.size()) &&
                      std::memcmp(frame.bytes, file.data(), file.size()) == 0,
                  "a stored frame holds its file's bytes");
  }
}

void RequireSameLoad(const LoadResult& reference, const LoadResult& side_by_side) {
  fuzz::Require(side_by_side.message == reference.message, "same message with several threads");
  fuzz::Require(side_by_side.store.frames.size() == reference.store.frames.size(),
                "same number of frames with several threads");
  for (size_t i = 0; i < reference.store.frames.size(); ++i) {
    fuzz::Require(SameGeometry(side_by_side.store.frames[i], reference.store.frames[i]),
                  "same frame records with several threads");
  }
}

// The survey that a run's first pass makes (records and histograms, no
// pixels kept) must say what loading the whole frames says, on any number of
// threads, and describe the same frames.
void RequireSurveyAgrees(const std::string& base, const fuzz::FrameRangeInput& input, const LoadResult& reference) {
  const int32_t last = input.first_number + input.frame_count - 1;
  for (int threads = 1; threads <= kSideBySideThreads.back(); ++threads) {
    picbake::FrameSurvey survey;
    const std::string message = picbake::SurveyFrameRange(base, input.first_number, last, survey, threads);
    fuzz::Require(message == reference.message, "the survey gives the loader's message");
    if (!message.empty()) continue;
    fuzz::Require(survey.store.frames.size() == reference.store.frames.size(), "the survey holds every frame");
    for (size_t i = 0; i < survey.store.frames.size(); ++i) {
      const picbake::FrameRecord& a = survey.store.frames[i];
      const picbake::FrameRecord& b = reference.store.frames[i];
      fuzz::Require(a.width == b.width && a.height == b.height && a.stride == b.stride &&
                        a.pixel_offset == b.pixel_offset && a.info_header_size == b.info_header_size &&
                        a.histogram == b.histogram,
                    "the survey's records are the loader's");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FrameRangeInput input = fuzz::ReadFrameRangeInput(data, size);
  const fuzz::ScratchFolder& folder = fuzz::Scratch();
  WriteSeries(folder, input);
  const std::string base = folder.Prefix() + std::string(kLowerStem);

  LoadResult reference;
  Load(base, input, kReferenceThreads, reference);
  RequireCompleteLoadHoldsFiles(input, reference);
  for (int threads : kSideBySideThreads) {
    LoadResult side_by_side;
    Load(base, input, threads, side_by_side);
    RequireCompleteLoadHoldsFiles(input, side_by_side);
    RequireSameLoad(reference, side_by_side);
  }
  RequireSurveyAgrees(base, input, reference);
  return 0;
}
