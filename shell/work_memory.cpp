#include "shell/work_memory.h"

#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace shell {
namespace {

// Large blocks (whole sound files, movie streams) are filled once and read
// once; on a virtual machine the first touch of every 4 KiB page is what
// costs most. They are taken 2 MiB-aligned and marked for huge pages.
constexpr size_t kHugePage = size_t{2} << 20;

void* TakeBlock(size_t bytes) {
#ifdef __linux__
  if (bytes >= kHugePage) {
    size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* block = std::aligned_alloc(kHugePage, rounded);
    if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);
    return block;
  }
#endif
  return std::malloc(bytes);
}

}  // namespace

WorkBlockTable::WorkBlockTable(int capacity) : slots(capacity > 0 ? capacity : 0, nullptr) {}

WorkBlockTable::~WorkBlockTable() { ReleaseAllWork(*this); }

void* AllocWork(WorkBlockTable& table, int32_t bytes) {
  if (bytes == 0) {
    ReleaseAllWork(table);
    return nullptr;
  }
  if (table.count >= static_cast<int32_t>(table.slots.size())) return nullptr;
  void* block = nullptr;
  if (bytes > 0 && bytes <= table.largest_grant) block = TakeBlock(static_cast<size_t>(bytes));
  table.slots[table.count] = block;
  table.count += 1;
  return block;
}

bool WorkWithinLimits(const WorkBlockTable& table, int64_t bytes) {
  return table.count < static_cast<int32_t>(table.slots.size()) && bytes > 0 && bytes <= INT32_MAX &&
         bytes <= table.largest_grant;
}

void ReleaseAllWork(WorkBlockTable& table) {
  while (table.count > 0) {
    table.count -= 1;
    std::free(table.slots[table.count]);
    table.slots[table.count] = nullptr;
  }
}

}  // namespace shell
