/*
 * Checks two start-up decisions with tables of cases: which console a program's output gets, and
 * which folder it works in when files are dropped on it. Each row pairs an input with the result
 * expected, and the loops use EXPECT_EQ, so one wrong row is reported by its label and the rest
 * still run.
 */
#include "shell/console_choice.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(ConsoleChoiceTest, EachWayOfStartingFindsItsConsole) {
  struct Case {
    const char* how;
    ConsoleSituation situation;
    ConsoleChoice choice;
  };
  // The flags stand in the order command_line, parent_console, output_given, error_given. A shared
  // console wins over handles given, and without one a single given handle is enough for
  // kHandlesAsGiven.
  const Case kCases[] = {
      {"double click", {false, false, false, false}, ConsoleChoice::kNone},
      {"no arguments in a console", {false, true, true, true}, ConsoleChoice::kNone},
      {"typed in a console", {true, true, false, false}, ConsoleChoice::kParent},
      {"in a console, output to a file", {true, true, true, false}, ConsoleChoice::kParent},
      {"in a console, both redirected", {true, true, true, true}, ConsoleChoice::kParent},
      {"a file dropped on it", {true, false, false, false}, ConsoleChoice::kOwnUntilKey},
      {"a script capturing both", {true, false, true, true}, ConsoleChoice::kHandlesAsGiven},
      {"a script capturing the output", {true, false, true, false}, ConsoleChoice::kHandlesAsGiven},
      {"a script capturing the errors", {true, false, false, true}, ConsoleChoice::kHandlesAsGiven},
  };
  for (const Case& c : kCases) EXPECT_EQ(ChooseConsole(c.situation), c.choice) << c.how;
}

TEST(ConsoleChoiceTest, DroppedFilesWorkBesideTheFirst) {
  struct Case {
    std::vector<std::string> arguments;
    std::string folder;
  };
  // A drive's root keeps its backslash, because "C:" alone means the drive's current folder. One
  // argument that is not a full path, such as "-o", empties the result even when full paths
  // follow.
  const Case kCases[] = {
      {{"reelmake", "C:\\Users\\あい\\動画\\clip.mp4"}, "C:\\Users\\あい\\動画"},
      {{"reelmake", "D:\\a\\one.mp4", "E:\\b\\two.mp4"}, "D:\\a"},
      {{"picbake", "C:\\clip0000.bmp"}, "C:\\"},
      {{"reelplay", "C:\\out\\movie\\"}, "C:\\out"},  // a folder dropped
      {{"reelplay", "c:/out/movie"}, "c:/out"},
      {{"tonecast", "\\\\server\\share\\sound.wav"}, "\\\\server\\share"},
      {{"tonecast", "\\\\server\\sound.wav"}, ""},  // no share to move to
      {{"picbake", "clip0000.bmp"}, ""},                // typed: the folder it was started in
      {{"picbake", "-o", "C:\\out", "C:\\in\\clip0000.bmp"}, ""},
      {{"picbake", "C:clip0000.bmp"}, ""},  // the drive's current folder
      {{"picbake"}, ""},
  };
  for (const Case& c : kCases) EXPECT_EQ(DroppedFilesFolder(c.arguments), c.folder) << c.arguments.back();
}

}  // namespace
}  // namespace shell
