#include "picbake/frame_survey.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "picbake/frame_file.h"
#include "shell/progress.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"

namespace picbake {
namespace {

// Reads frame n into buffer, checks it and counts its colours.
std::string SurveyFrame(std::string_view base, int32_t n, uint8_t* buffer, FrameRecord& record,
                        shell::FileIdentity& identity, shell::MessageDetail& detail, shell::FileOutcome& opened) {
  std::string message =
      ReadFrameFile(InputFrameName(base, n), buffer, kFrameBufferBytes, record, identity, &detail, &opened);
  if (message.empty()) CountColourHistogram(FrameInBuffer(record, buffer), record.histogram);
  return message;
}

// The readers' buffers in one block, taken in a large page where the
// system has them (one page instead of 40 fresh ones a reader).
constexpr int32_t kLargePage = 2 << 20;

}  // namespace

std::string SurveyFrameRange(std::string_view base, int32_t start, int32_t end, FrameSurvey& survey, int threads,
                             const std::function<bool()>& stop_requested,
                             const std::function<uint8_t*(int32_t i)>& buffer_for) {
  survey.store.first = start;
  survey.store.frames.clear();
  survey.files.clear();
  survey.failure = {};
  survey.failure_outcome = shell::FileOutcome::kNone;
  if (end < start) return {};
  const auto count = static_cast<size_t>(end - start) + 1;
  survey.store.frames.resize(count);
  survey.files.resize(count);
  const size_t readers = threads > 1 ? std::min(static_cast<size_t>(threads), count) : 1;

  // Every reader's buffer exists before the first reader starts.
  shell::WorkBlockTable table(1);
  const int64_t bytes = static_cast<int64_t>(readers) * kFrameBufferBytes;
  auto* block = static_cast<uint8_t*>(shell::AllocWork(table, static_cast<int32_t>(std::max<int64_t>(bytes, kLargePage))));
  if (block == nullptr) {
    survey.store.frames.clear();
    survey.files.clear();
    return std::string(shell::kNoMemory);
  }
  std::vector<uint8_t*> buffers;
  for (size_t t = 0; t < readers; ++t) buffers.push_back(block + t * kFrameBufferBytes);
  std::vector<std::string> messages(count);
  std::vector<shell::MessageDetail> details(count);
  std::vector<shell::FileOutcome> outcomes(count, shell::FileOutcome::kNone);
  auto survey_frame = [&](size_t i, uint8_t* buffer) {
    if (uint8_t* own = buffer_for ? buffer_for(static_cast<int32_t>(i)) : nullptr) buffer = own;
    if (stop_requested && stop_requested()) {
      outcomes[i] = shell::FileOutcome::kCancelled;
      messages[i] = shell::FileMessage(outcomes[i]);
    } else {
      messages[i] = SurveyFrame(base, start + static_cast<int32_t>(i), buffer, survey.store.frames[i], survey.files[i],
                                details[i], outcomes[i]);
    }
    return messages[i].empty();
  };

  if (readers == 1) {
    for (size_t i = 0; i < count; ++i) {
      if (!survey_frame(i, buffers[0])) break;
    }
  } else {
    // Each reader takes the next frame not yet taken (so one on a slower or
    // busier processor takes fewer), and stops at its first failure or once
    // it is past the earliest failure found so far.
    std::atomic<size_t> next{0};
    std::atomic<size_t> first_failure{count};
    std::vector<std::thread> running;
    for (size_t t = 0; t < readers; ++t) {
      running.emplace_back([&, t] {
        for (size_t i = next++; i < count && i < first_failure.load(); i = next++) {
          if (survey_frame(i, buffers[t])) continue;
          size_t known = first_failure.load();
          while (i < known && !first_failure.compare_exchange_weak(known, i)) {
          }
          return;
        }
      });
    }
    for (std::thread& thread : running) thread.join();
  }

  // Frames up to the first failure stay, as if read one after another.
  for (size_t i = 0; i < count; ++i) {
    if (messages[i].empty()) continue;
    survey.store.frames.resize(i);
    survey.files.resize(i);
    survey.failure = std::move(details[i]);
    survey.failure_outcome = outcomes[i];
    return messages[i];
  }
  return {};
}

}  // namespace picbake
