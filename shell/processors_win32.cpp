// The processors of the process's affinity mask on Windows.
#include <windows.h>

#include <algorithm>
#include <bit>
#include <thread>

#include "shell/processors.h"

namespace shell {

int UsableProcessorCount() {
  DWORD_PTR process_mask = 0, system_mask = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) && process_mask != 0) {
    return std::max(1, std::popcount(static_cast<unsigned long long>(process_mask)));
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace shell
