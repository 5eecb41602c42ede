#include "picbake/reference/frame_range.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "shell/progress.h"
#include "shell/whole_file.h"

namespace picbake {
namespace {

// Loads frame n into a new block of table, checks it and counts its colours.
std::string LoadFrame(std::string_view base, int32_t n, shell::WorkBlockTable& table, FrameRecord& record) {
  uint8_t* bytes = nullptr;
  int32_t length = 0;
  std::string message = shell::LoadWholeFile(table, InputFrameName(base, n), 0, bytes, length);
  if (!message.empty()) return message;
  message = CheckFrame(bytes, length, record);
  if (!message.empty()) return message;
  record.bytes = bytes;
  record.length = length;
  CountColourHistogram(record, record.histogram);
  return {};
}

}  // namespace

std::string LoadFrameRange(std::string_view base, int32_t start, int32_t end, shell::WorkBlockTable& work,
                           FrameStore& store, int threads, const std::function<bool()>& stop_requested) {
  store.first = start;
  store.frames.clear();
  if (end < start) return {};
  const auto count = static_cast<size_t>(end - start) + 1;
  const size_t loaders = threads > 1 ? std::min(static_cast<size_t>(threads), count) : 1;
  if (loaders == 1) {
    store.frames.reserve(count);
    for (int32_t n = start; n <= end; ++n) {
      if (stop_requested && stop_requested()) return std::string(shell::kCancelledMessage);
      FrameRecord record;
      std::string message = LoadFrame(base, n, work, record);
      if (!message.empty()) return message;
      store.frames.push_back(record);
    }
    return {};
  }

  // Loader t takes the frames t, t + loaders, … of the range into a table of
  // its own, in order, and stops at its first failure or once it is past the
  // earliest failure found so far. Its j-th frame then sits in its slot j.
  store.frames.resize(count);
  std::vector<std::string> messages(count);
  // Every loader's table exists before the first loader starts: the loaders
  // read this vector while others are still being started.
  std::vector<std::unique_ptr<shell::WorkBlockTable>> tables;
  for (size_t t = 0; t < loaders; ++t) {
    tables.push_back(std::make_unique<shell::WorkBlockTable>(static_cast<int>(work.slots.size())));
    tables.back()->largest_grant = work.largest_grant;
  }
  std::atomic<size_t> first_failure{count};
  std::vector<std::thread> threads_running;
  for (size_t t = 0; t < loaders; ++t) {
    threads_running.emplace_back([&, t] {
      for (size_t i = t; i < count && i < first_failure.load(); i += loaders) {
        messages[i] = stop_requested && stop_requested()
                          ? std::string(shell::kCancelledMessage)
                          : LoadFrame(base, start + static_cast<int32_t>(i), *tables[t], store.frames[i]);
        if (messages[i].empty()) continue;
        size_t known = first_failure.load();
        while (i < known && !first_failure.compare_exchange_weak(known, i)) {
        }
        return;
      }
    });
  }
  for (std::thread& thread : threads_running) thread.join();

  // The frames go over to the run's table in frame order, up to the first
  // failure, exactly as if loaded one after another.
  for (size_t i = 0; i < count; ++i) {
    if (!messages[i].empty()) {
      store.frames.resize(i);
      return messages[i];
    }
    if (work.count >= static_cast<int32_t>(work.slots.size())) {
      store.frames.resize(i);
      return std::string(shell::kNoMemory);
    }
    shell::WorkBlockTable& table = *tables[i % loaders];
    void*& slot = table.slots[i / loaders];
    work.slots[work.count++] = slot;
    slot = nullptr;
  }
  return {};
}

}  // namespace picbake
