/*
 * Sets up program files in a temporary folder and checks which of them FindReelplay reports for
 * different places of reelmake. The search path is replaced for the length of a scope, so the
 * result does not depend on what the machine has installed. Results found by location are compared
 * as normalised paths, those from the search path as the bare name.
 */
#include "reelmake/reelplay_finder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "reelmake/test_programs.h"
#include "shell/path_text.h"
#include "shell/program_files.h"
#include "shell/test_folder.h"

namespace reelmake {
namespace {

using test::SearchPathForTest;
using test::WriteProgram;

// reelplay is looked for beside reelmake first, then where the build tree
// puts it, then on PATH (then named bare); its name ends in .exe on Windows.
TEST(FindReelplay, BesideReelmakeThenInTheBuildTreeThenOnThePath) {
  namespace fs = std::filesystem;
  shell::TestFolder folder;
  const fs::path reelplay = shell::PathFromUtf8("reelplay" + std::string(shell::kProgramSuffix));
  const fs::path reelmake = shell::PathFromUtf8("reelmake" + std::string(shell::kProgramSuffix));
  const fs::path beside = folder.path() / shell::PathFromUtf8("プログラム 置き場");
  const fs::path tree = folder.path() / "tree";
  const fs::path on_path = folder.path() / shell::PathFromUtf8("パス");
  WriteProgram(beside / reelplay);
  WriteProgram(tree / "reelplay" / reelplay);
  // Present from the start, so the first two answers also show that a nearby program wins over the
  // search path.
  WriteProgram(on_path / reelplay);
  fs::create_directories(folder.path() / "bare");
  fs::create_directories(tree / "reelmake");
  // The first folder is never created, so the search has to go on past it. The separator follows
  // the platform: a semicolon where programs have a suffix, otherwise a colon.
  const std::string path_list = shell::Utf8FromPath(folder.path() / "empty") +
                                std::string(1, shell::kProgramSuffix.empty() ? ':' : ';') +
                                shell::Utf8FromPath(on_path);
  {
    SearchPathForTest path(path_list);
    EXPECT_EQ(FindReelplay(shell::Utf8FromPath(beside / reelmake)),
              shell::Utf8FromPath((beside / reelplay).lexically_normal()));
    EXPECT_EQ(FindReelplay(shell::Utf8FromPath(tree / "reelmake" / reelmake)),
              shell::Utf8FromPath((tree / "reelplay" / reelplay).lexically_normal()));
    EXPECT_EQ(FindReelplay(shell::Utf8FromPath(folder.path() / "bare" / reelmake)), "reelplay");
  }
  // The earlier search path ended with its block, so the two replacements do not overlap.
  SearchPathForTest path(shell::Utf8FromPath(folder.path() / "empty"));
  EXPECT_EQ(FindReelplay(shell::Utf8FromPath(folder.path() / "bare" / reelmake)), "");
#ifndef _WIN32
  // A file that cannot be started is not the program.
  fs::permissions(beside / reelplay, fs::perms::owner_read | fs::perms::owner_write);
  // The search path still has nothing to offer, so the unusable file leads to an empty result.
  EXPECT_EQ(FindReelplay(shell::Utf8FromPath(beside / reelmake)), "");
#endif
}

}  // namespace
}  // namespace reelmake
