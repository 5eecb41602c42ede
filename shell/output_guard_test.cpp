/*
 * Builds real files and links in a test folder and checks that an output is matched to an input by
 * the file it reaches, however its path is spelled.
 */
#include "shell/output_guard.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shell/test_folder.h"

namespace shell {
namespace {

TEST(FindOutputThatIsAnInput, ComparesFilesNotNames) {
  TestFolder folder;
  folder.Write("TES_0000.bmp", {1});
  folder.Write("other.bmp", {2});
  // A hard link is a second name for the same file, with no link to follow, so only the file's
  // identity gives it away.
  std::filesystem::create_hard_link(folder.path() / "TES_0000.bmp", folder.path() / "hard.bmp");
#ifndef _WIN32  // symbolic links need a privilege on Windows
  std::filesystem::create_symlink(folder.path() / "TES_0000.bmp", folder.path() / "soft.bmp");
#endif
  std::filesystem::create_directory(folder.path() / "sub");
  const std::vector<std::string> inputs{folder / "TES_0000.bmp"};
  struct Case {
    std::string output;
    bool is_input;
  } cases[] = {
      {folder / "TES_0000.bmp", true},
      {folder / "sub/../TES_0000.bmp", true},  // another spelling
      {folder / "tes_0000.BMP", true},         // found as a load would find it
      {folder / "hard.bmp", true},
#ifndef _WIN32
      {folder / "soft.bmp", true},  // written through the link
#endif
      {folder / "other.bmp", false},
      {folder / "missing.bmp", false},
  };
  for (const Case& c : cases) {
    // other.bmp exists but is no input, so the search must pass over it and return the second path
    // exactly as it was given.
    const std::vector<std::string> outputs{folder / "other.bmp", c.output};
    EXPECT_EQ(FindOutputThatIsAnInput(inputs, outputs), c.is_input ? c.output : std::string()) << c.output;
  }
}

TEST(FindOutputThatIsAnInput, MissingInputsMatchNothing) {
  TestFolder folder;
  // Both lists hold the same path, but no such file exists: equal names alone are no match.
  const std::vector<std::string> inputs{folder / "a.bmp"}, outputs{folder / "a.bmp"};
  EXPECT_EQ(FindOutputThatIsAnInput(inputs, outputs), "");
}

}  // namespace
}  // namespace shell
