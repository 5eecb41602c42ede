// The affinity mask of POSIX systems that keep one (Linux); elsewhere the
// machine's count.
#include <algorithm>
#include <thread>

#include "shell/processors.h"

#ifdef __linux__
#include <sched.h>
#endif

namespace shell {
namespace {

int MachineProcessorCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

}  // namespace

int UsableProcessorCount() {
#ifdef __linux__
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return MachineProcessorCount();
}

}  // namespace shell
