#include "shell/work_memory.h"

#include <cstdlib>

namespace shell {

WorkBlockTable::WorkBlockTable(int capacity) : slots(capacity > 0 ? capacity : 0, nullptr) {}

WorkBlockTable::~WorkBlockTable() { ReleaseAllWork(*this); }

void* AllocWork(WorkBlockTable& table, int32_t bytes) {
  if (bytes == 0) {
    ReleaseAllWork(table);
    return nullptr;
  }
  if (table.count >= static_cast<int32_t>(table.slots.size())) return nullptr;
  void* block = nullptr;
  if (bytes > 0 && bytes <= table.largest_grant) block = std::malloc(static_cast<size_t>(bytes));
  table.slots[table.count] = block;
  table.count += 1;
  return block;
}

void ReleaseAllWork(WorkBlockTable& table) {
  while (table.count > 0) {
    table.count -= 1;
    std::free(table.slots[table.count]);
    table.slots[table.count] = nullptr;
  }
}

}  // namespace shell
