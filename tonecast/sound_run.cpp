#include "tonecast/sound_run.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "format/wave.h"
#include "shell/bytes.h"
#include "shell/progress.h"
#include "shell/run_end.h"
#include "shell/text.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"
#include "tonecast/sound_stream.h"
#include "tonecast/wave_format.h"

namespace tonecast {
namespace {

// The most samples a conversion takes on: as many as the work memory would
// grant as one block when widened (4 bytes each). The samples pass through a
// small buffer now and no such block is taken, but a longer sound is still
// refused for memory, as when the widened samples were held whole.
bool WideSamplesWithinLimits(const shell::WorkBlockTable& work, int64_t frame_count) {
  return shell::WorkWithinLimits(work, frame_count * static_cast<int64_t>(sizeof(WideSample)));
}

constexpr std::string_view kWaveMark = "WAVE";
constexpr std::string_view kFormatChunk = "fmt ";
constexpr std::string_view kDataChunk = "data";
constexpr std::string_view kWaveSuffix = ".wav";

constexpr int64_t kFirstMarkOffset = 4;    // the mark is looked for from here on
constexpr int64_t kMinimumWindow = 16;     // shorter files cannot hold a WAVE file
constexpr int64_t kChunkHeaderBytes = 8;   // identifier + u32 size
constexpr int32_t kSamplesPerStep = 16384;  // converted at a time through a small buffer
constexpr int64_t kChunkSizeOffset = 4;
constexpr int64_t kFormatTagOffset = 8;
constexpr int64_t kChannelsOffset = 10;
constexpr int64_t kRateOffset = 12;
constexpr int64_t kBitsOffset = 22;
constexpr uint16_t kPcmFormatTag = 1;

uint16_t ReadU16(std::span<const uint8_t> block, int64_t at) {
  return shell::ReadU16LE(block.subspan(static_cast<size_t>(at), 2).data());
}

uint32_t ReadU32(std::span<const uint8_t> block, int64_t at) {
  return shell::ReadU32LE(block.subspan(static_cast<size_t>(at), 4).data());
}

bool HasBytes(std::span<const uint8_t> block, int64_t at, std::string_view bytes) {
  return std::memcmp(block.data() + at, bytes.data(), bytes.size()) == 0;
}

// What the run takes from the two chunks.
struct WaveLayout {
  int64_t data_offset = 0;  // header of the "data" chunk
  uint32_t data_size = 0;
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint16_t bits_per_sample = 0;
  uint32_t rate = 0;
};

std::string Refuse(std::string_view message, std::string& reason, std::string words) {
  reason = std::move(words);
  return std::string(message);
}

// A refusal of the sample format, with how to write a file tonecast takes.
std::string RefuseFormat(std::string& reason, std::string words) {
  return Refuse(kCannotHandle, reason, words + ": " + std::string(kFfmpegWritesOne));
}

// The "fmt " chunk's body at f as far as its size and the file go.
std::span<const uint8_t> FormatBody(std::span<const uint8_t> block, int32_t length, int64_t f) {
  const int64_t start = f + kChunkHeaderBytes;
  const int64_t end = std::min<int64_t>(start + ReadU32(block, f + kChunkSizeOffset), length);
  if (end <= start) return {};
  return block.subspan(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// Finds the WAVE mark, the "fmt " and "data" chunks inside the scan window and
// checks the format. Empty text, or "このファイルは扱えません" with the reason.
std::string FindFormat(std::span<const uint8_t> block, int32_t length, WaveLayout& layout, std::string& reason) {
  const int64_t window = std::min<int64_t>(length, kScanWindowBytes);
  if (window < kMinimumWindow) {
    return Refuse(kCannotHandle, reason, shell::FileSizeText(length) + "; too short for a WAVE file");
  }

  int64_t mark = kFirstMarkOffset;
  while (mark < window && !HasBytes(block, mark, kWaveMark)) ++mark;
  if (mark >= window) {
    return Refuse(kCannotHandle, reason, shell::NotOfKindReason("WAVE", block.data(), static_cast<size_t>(length)));
  }

  const std::string within = " within its first " + shell::GroupedNumber(kScanWindowBytes) + " bytes";
  std::optional<int64_t> format = FindChunk(block, mark + 4, window, kFormatChunk);
  if (!format) return Refuse(kCannotHandle, reason, "no \"fmt \" chunk" + within);
  const int64_t f = *format;
  const int64_t after_format = f + kChunkHeaderBytes + ReadU32(block, f + kChunkSizeOffset);
  std::optional<int64_t> data = FindChunk(block, after_format, window, kDataChunk);
  if (!data) return Refuse(kCannotHandle, reason, "no \"data\" chunk after the \"fmt \" chunk" + within);

  layout.data_offset = *data;
  layout.data_size = ReadU32(block, *data + kChunkSizeOffset);
  layout.format_tag = ReadU16(block, f + kFormatTagOffset);
  layout.channels = ReadU16(block, f + kChannelsOffset);
  layout.rate = ReadU32(block, f + kRateOffset);
  layout.bits_per_sample = ReadU16(block, f + kBitsOffset);
  if (layout.format_tag != kPcmFormatTag) {
    return RefuseFormat(reason, FormatName(layout.format_tag, FormatBody(block, length, f)) + "; PCM (1) needed");
  }
  if (layout.channels != 1 && layout.channels != 2) {
    return RefuseFormat(reason, std::to_string(layout.channels) + " channels; 1 or 2 needed");
  }
  if (layout.bits_per_sample != 8 && layout.bits_per_sample != 16) {
    return RefuseFormat(reason, std::to_string(layout.bits_per_sample) + " bits per sample; 8 or 16 needed");
  }
  return {};
}

// Checks the data length and the rate, converts and writes "wav.bin";
// stopped is set when a stop request ended it ("中止しました").
std::string ConvertLoadedFile(shell::Tool& tool, std::string_view path, std::span<const uint8_t> block,
                              int32_t length, shell::MessageDetail& detail, bool& stopped) {
  WaveLayout layout;
  detail.file = std::string(path);
  std::string message = FindFormat(block, length, layout, detail.reason);
  if (!message.empty()) return message;

  const int64_t samples_at = layout.data_offset + kChunkHeaderBytes;
  const int64_t available = length - samples_at;  // negative when the header is cut off
  if (static_cast<int64_t>(layout.data_size) > available) {
    detail.reason = shell::FileSizeText(length) + "; its data chunk says " + shell::GroupedNumber(layout.data_size) +
                    " bytes of samples follow byte " + shell::GroupedNumber(samples_at);
    return std::string(kBadDataLength);
  }
  if (layout.rate != format::kSoundRate) {
    detail.reason = shell::GroupedNumber(layout.rate) + " samples a second; " + shell::GroupedNumber(format::kSoundRate) +
                    " needed: " + std::string(kFfmpegWritesOne);
    return std::string(kRateNot15700);
  }

  const int64_t frame_size = layout.channels * layout.bits_per_sample / 8;
  const int64_t frame_count = layout.data_size / frame_size;  // a last partial frame is ignored
  // No whole sample frame is a block of no bytes, which is never granted:
  // every block is given back and the run ends for memory.
  if (frame_count == 0) {
    shell::ReleaseAllWork(tool.work);
    detail.reason = "the data chunk holds no whole sample frame";
    return std::string(shell::kNoMemory);
  }
  void* out = WideSamplesWithinLimits(tool.work, frame_count) ? shell::AllocWork(tool.work, static_cast<int32_t>(frame_count))
                                                               : nullptr;
  if (out == nullptr) {
    detail.reason = "no memory for " + shell::GroupedNumber(frame_count) + " samples";
    return std::string(shell::kNoMemory);
  }

  // The samples pass through a small buffer in steps.
  const auto count = static_cast<int32_t>(frame_count);
  auto* samples = static_cast<uint8_t*>(out);
  std::array<WideSample, kSamplesPerStep> step;
  for (int32_t done = 0; done < count; done += kSamplesPerStep) {
    const int32_t now = std::min(kSamplesPerStep, count - done);
    ConvertSamples(block.data() + samples_at + static_cast<int64_t>(done) * frame_size, now, layout.channels,
                   layout.bits_per_sample, step.data(), samples + done);
  }
  if (tool.port.StopRequested()) {
    stopped = true;
    return std::string(shell::kCancelledMessage);
  }
  detail = {};
  shell::FileOutcome saved = shell::FileOutcome::kNone;
  message = WriteSoundStream(path, samples, count, &detail, &saved);
  if (saved == shell::FileOutcome::kCancelled) stopped = true;
  return message;
}

}  // namespace

std::optional<int64_t> FindChunk(std::span<const uint8_t> block, int64_t start, int64_t window_end,
                                 std::string_view identifier) {
  if (identifier.size() != 4 || start < 0) return std::nullopt;
  // A header is read whole; the caller's zero bytes behind the file make
  // this bound fall beyond the window.
  const int64_t last_readable = static_cast<int64_t>(block.size()) - kChunkHeaderBytes;
  for (int64_t offset = start; offset < window_end && offset <= last_readable;
       offset += kChunkHeaderBytes + ReadU32(block, offset + kChunkSizeOffset)) {
    if (HasBytes(block, offset, identifier)) return offset;
  }
  return std::nullopt;
}

shell::RunOutcome RunSoundConversion(std::string_view file_field, shell::Tool& tool) {
  const std::string_view path = shell::TrimTrailingWhiteSpace(file_field);
  if (!shell::EndsWithIgnoringCase(path, kWaveSuffix)) {
    tool.port.ShowMessage(kNotWaveName, shell::MessageIcon::kWarning,
                          {std::string(path), "the name does not end in .wav"});
    return shell::RunOutcome::kRefused;
  }

  uint8_t* block = nullptr;
  int32_t length = 0;
  shell::MessageDetail detail;
  std::string message = shell::LoadWholeFile(tool.work, path, kZeroBytesBehindFile, block, length, &detail);
  if (message.empty()) {
    std::span<const uint8_t> loaded(block, static_cast<size_t>(length) + kZeroBytesBehindFile);
    bool stopped = false;
    message = ConvertLoadedFile(tool, path, loaded, length, detail, stopped);
    if (stopped) return shell::EndStoppedRun(tool);
  }
  return shell::EndRun(tool, std::move(message), detail);
}

}  // namespace tonecast
