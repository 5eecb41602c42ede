#include "bankcut/bankcut_cli.h"

#include <string_view>

#include "bankcut/split_run.h"
#include "shell/console_port.h"
#include "shell/work_memory.h"

namespace bankcut {
namespace {

constexpr const char* kHelp =
    "usage: bankcut [--] PATH/mov.bin\n"
    "\n"
    "Cuts the movie stream mov.bin and the sound stream wav.bin into numbered\n"
    "pieces of at most 524288 bytes and enters the number of sound pieces into\n"
    "byte 4 of the index IDX00.DAT.\n"
    "\n"
    "PATH/mov.bin  the movie stream; the argument must end in mov.bin (any letter\n"
    "              case). White space at the end of the argument is ignored.\n"
    "              Every other name is formed by replacing the last 7 characters:\n"
    "              PATH/demomov.bin reads PATH/demowav.bin and PATH/demoIDX00.DAT.\n"
    "\n"
    "Reads:    PATH/mov.bin, PATH/wav.bin, PATH/IDX00.DAT (all three required).\n"
    "Writes:   PATH/mov00.BIN, mov01.BIN, ... and PATH/wav00.BIN, wav01.BIN, ...\n"
    "          (existing pieces are replaced; pieces of an earlier, longer stream\n"
    "          with higher numbers stay), then IDX00.DAT with byte 4 set, same\n"
    "          length, every other byte unchanged. All three inputs are checked\n"
    "          before the first piece is written: a missing or empty stream, a\n"
    "          stream of more than 100 pieces (52428800 bytes) or an index\n"
    "          shorter than 5 bytes writes nothing. A run that stops later (a\n"
    "          piece that cannot be written, Ctrl-C) keeps the pieces already\n"
    "          written and leaves the index untouched. There are no other settings.\n"
    "\n"
    "The run ends with one message: on stdout when it succeeded (終了しました),\n"
    "on stderr otherwise.\n"
    "Exit status: 0 success, 1 the run ended with any other message,\n"
    "             2 usage error (no file, more than one, unknown option),\n"
    "             130 stopped with Ctrl-C (143 termination request, 129 hang-up).\n";

}  // namespace

int RunCommandLine(int argc, char** argv) {
  return shell::RunFileCommand(argc, argv, "bankcut", shell::kSmallProgramWorkSlots, kHelp, "mov.bin", RunSplit);
}

}  // namespace bankcut
