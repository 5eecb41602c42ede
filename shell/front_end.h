// The front end a run reports to, for the texts that name its settings: the
// command line names its options ("--start 1"), the dialog its fields
// (開始番号). Everything else a run does is the same for both.
#pragma once

namespace shell {

enum class FrontEnd { kCommandLine, kDialog };

}  // namespace shell
