/*
 * Converts one picture frame to an indexed image with its palette, builds the bytes of its output
 * files and puts staged files in place. One block is carved into per-thread buffers, which are
 * reused for each frame. ConvertFrame fills a FrameOutput, and BuildOutputFiles then reads that to
 * write into the OutputFiles buffers. A failure text travels with the result, and an empty one
 * means success, so it is tested before anything else is used.
 */
#include "picbake/frame_conversion.h"

#include <algorithm>
#include <new>

#include "picbake/palette.h"
#include "picbake/s05_image.h"

namespace picbake {
namespace {

constexpr int64_t kAlignment = 64;
constexpr int64_t kPlaneBytes = int64_t{kMaxWidth} * kMaxHeight * sizeof(int32_t);
constexpr int64_t kCarryBytes = int64_t{kMaxWidth / 2} * kMaxHeight;

// Rounds up to a multiple of 64: 64 stays 64, 65 becomes 128.
constexpr int64_t Aligned(int64_t bytes) { return (bytes + kAlignment - 1) / kAlignment * kAlignment; }

// Blocks from this size on come in large pages: a single thread's buffers
// (2.1 MB) are worth one.
constexpr int64_t kLargePage = int64_t{2} << 20;

constexpr int64_t kWorkspaceBytes = 3 * Aligned(kPlaneBytes) + Aligned(kCarryBytes);
constexpr int64_t kOutputBytes = Aligned(sizeof(IndexMap));
constexpr int64_t kFilesBytes = Aligned(kS05FileSize) + Aligned(kLargestPreviewSize);

// Hands out consecutive pieces of a block.
struct Carver {
  uint8_t* next;
  uint8_t* Take(int64_t bytes) {
    uint8_t* piece = next;
    next += Aligned(bytes);
    return piece;
  }
};

}  // namespace

// Each early return leaves ready_ false and the vectors empty, so Ready() must be checked before
// any accessor is called.
ConversionMemory::ConversionMemory(int threads, const shell::WorkBlockTable& work) {
  table_.largest_grant = work.largest_grant;
  if (threads <= 0) return;
  const int64_t total = threads * (kWorkspaceBytes + kOutputBytes + kFilesBytes);
  // The grant size is passed as an int32_t, so a larger total is refused before the cast could cut
  // it short.
  if (total > INT32_MAX) return;
  auto* block = static_cast<uint8_t*>(shell::AllocWork(table_, static_cast<int32_t>(std::max(total, kLargePage))));
  if (block == nullptr) return;
  Carver carver{block};
  workspaces_.resize(static_cast<size_t>(threads));
  outputs_.resize(static_cast<size_t>(threads));
  files_.resize(static_cast<size_t>(threads));
  for (size_t i = 0; i < workspaces_.size(); ++i) {
    FrameWorkspace& workspace = workspaces_[i];
    for (int32_t*& plane : workspace.planes) plane = reinterpret_cast<int32_t*>(carver.Take(kPlaneBytes));
    workspace.carries = carver.Take(kCarryBytes);
    // Placement new starts the object's life inside the block, so it must not be deleted on its
    // own.
    outputs_[i].index = new (carver.Take(sizeof(IndexMap))) IndexMap;
    files_[i].s05 = carver.Take(kS05FileSize);
    files_[i].preview = carver.Take(kLargestPreviewSize);
  }
  ready_ = true;
}

void ConvertFrame(const FrameStore& frames, FramePixels& pixels, int32_t f, const ConversionSettings& settings,
                  SceneJudge& judge, FrameWorkspace& workspace, FrameOutput& output) {
  const FrameRecord* frame = nullptr;
  // This also overwrites the text left by the previous frame. On failure the index and palette
  // still hold older results.
  output.failure = pixels.Find(f, frame);
  if (output.failure.empty()) {
    output.failure = BuildSceneHistogram(frames, f, settings.scene_limit, judge, workspace.scene);
  }
  if (!output.failure.empty()) return;
  FillSplitPlanes(*frame, workspace.planes);
  const SplitPlanes image{frame->width, frame->height, {workspace.planes[0], workspace.planes[1], workspace.planes[2]}};
  // Without intermediate colours no error is carried: no strengths needed.
  if (settings.intermediate) BuildCarryStrengths(image, true, workspace.carries);
  output.palette = BuildScreenPalette(workspace.scene, settings.colour_mode);
  MapPixels(image, output.palette, settings.intermediate ? workspace.carries : nullptr, *output.index);
  output.frame = *frame;
  // The record is kept after this call, so it drops its pointer to the pixel bytes; only the
  // header is copied.
  output.frame.bytes = nullptr;
  // The clamp turns a negative length into 0 and caps a long one at the header's size.
  std::copy_n(frame->bytes, std::clamp(frame->length, 0, format::kBmpHeaderBytes), output.header.begin());
}

void BuildOutputFiles(const FrameOutput& output, OutputFiles& files, bool with_preview) {
  if (!output.failure.empty()) return;
  WriteS05Image(*output.index, output.palette, files.s05);
  files.preview_length = 0;
  if (!with_preview) return;
  // Works on a copy because output is const; its bytes point into output.header.
  FrameRecord frame = output.frame;
  frame.bytes = output.header.data();
  files.preview_length = WritePreviewPicture(frame, *output.index, output.palette, files.preview);
}

void ClearStagedFrame(StagedFrame& staged) {
  for (shell::StagedFile& file : staged.files) shell::DropStagedFile(file);
  staged.staged = 0;
  staged.failure.clear();
  staged.detail = {};
  staged.stopped = false;
}

// stopped is only ever set to true here, so the caller must initialise it. With one file staged
// and a failure stored for the second, the first is placed and then that failure is returned.
std::string PlaceStagedFrame(StagedFrame& staged, shell::MessageDetail& detail, bool& stopped) {
  std::string message;
  for (int32_t i = 0; i < staged.staged; ++i) {
    shell::StagedFile& file = staged.files[static_cast<size_t>(i)];
    if (message.empty()) {
      const shell::FileOutcome placed = shell::PlaceStagedFileOutcome(file, &detail);
      if (placed == shell::FileOutcome::kCancelled) stopped = true;
      message = shell::FileMessage(placed);
    } else {
      shell::DropStagedFile(file);
    }
  }
  // A placing error takes precedence over the stored failure.
  if (message.empty() && !staged.failure.empty()) {
    message = staged.failure;
    detail = staged.detail;
    if (staged.stopped) stopped = true;
  }
  staged.staged = 0;
  return message;
}

}  // namespace picbake
