// Tracked work memory of a program.
//
// A run takes blocks with AllocWork as it needs them and gives them all back
// at once with ReleaseAllWork when it ends, whatever the outcome. Pointers
// into blocks stay valid until that release. A request for 0 bytes is the
// release itself; a refused request still takes a slot (holding null).
#pragma once

#include <cstdint>
#include <vector>

namespace shell {

// Slot capacities of the two kinds of program.
constexpr int kFrameProgramWorkSlots = 16384;  // picbake, reelpack: one block per frame
constexpr int kSmallProgramWorkSlots = 256;    // tonecast, bankcut: three blocks at most

struct WorkBlockTable {
  explicit WorkBlockTable(int capacity);
  ~WorkBlockTable();
  WorkBlockTable(const WorkBlockTable&) = delete;
  WorkBlockTable& operator=(const WorkBlockTable&) = delete;

  std::vector<void*> slots;  // fixed size = capacity; slots from count on are null
  int32_t count = 0;         // slots in use
  // Requests larger than this are refused as the system would refuse them;
  // tests lower it to imitate a machine without memory.
  int64_t largest_grant = INT32_MAX;
};

// bytes > 0: a block of that size (contents not cleared) or null when refused;
//            either result takes the next slot. Beyond capacity: null, no slot.
// bytes < 0: refused (null, takes a slot).
// bytes = 0: ReleaseAllWork, returns null.
void* AllocWork(WorkBlockTable& table, int32_t bytes);

// Frees every block, newest first; count ends at 0.
void ReleaseAllWork(WorkBlockTable& table);

// Whether AllocWork would grant a block of bytes as far as the table decides:
// a slot is free and 0 < bytes <= largest_grant (the system may still refuse
// it). Takes no slot.
bool WorkWithinLimits(const WorkBlockTable& table, int64_t bytes);

}  // namespace shell
