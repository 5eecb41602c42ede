// The processors a program may run on.
#pragma once

namespace shell {

// How many processors this program may use: those of its affinity mask where
// the system keeps one (taskset, cpusets), else those of the machine; at
// least 1.
int UsableProcessorCount();

}  // namespace shell
