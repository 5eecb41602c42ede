/*
 * Sends names through PathFromUtf8 and Utf8FromPath, first in memory and then by way of real files
 * whose names are read back from a directory listing. Further checks, some for one platform only,
 * cover the native form of a path and text that is not valid UTF-8.
 */
#include "shell/path_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "shell/test_folder.h"

namespace shell {
namespace {

// Names a user gives: Japanese, with spaces, mixed with ASCII; one made of
// characters beyond the Basic Multilingual Plane (a surrogate pair in UTF-16).
constexpr const char* kNames[] = {"テスト 動画", "クリップ.mp4", "a b.c", "𠮷野家"};

TEST(PathText, NamesCrossBackUnchanged) {
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(name)), name);
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(name).filename()), name);
  }
}

TEST(PathText, NamesTheFileTheSystemLists) {
  TestFolder folder;
  const std::string inside = Utf8FromPath(folder.path()) + "/テスト 動画";
  std::filesystem::create_directory(PathFromUtf8(inside));
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    std::ofstream(PathFromUtf8(inside + "/" + name)) << "x";
  }
  std::vector<std::string> listed;
  for (const auto& entry : std::filesystem::directory_iterator(PathFromUtf8(inside))) {
    listed.push_back(Utf8FromPath(entry.path().filename()));
  }
  // A directory iterator promises no order, so both lists are sorted before they are compared.
  std::sort(listed.begin(), listed.end());
  std::vector<std::string> expected(std::begin(kNames), std::end(kNames));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  // One entry under its right name: a folder name read in another encoding would be listed
  // differently here.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"テスト 動画"});
}

#ifdef _WIN32
TEST(PathText, WindowsPathsAreUtf16) {
  EXPECT_EQ(PathFromUtf8("テスト 動画\\クリップ.mp4").native(), L"テスト 動画\\クリップ.mp4");
  EXPECT_EQ(Utf8FromPath(std::filesystem::path(L"\U00020BB7野家")), "𠮷野家");
}
#endif

TEST(PathText, ATextThatIsNotUtf8GivesAPathAndNoException) {
  // The literal is in two parts because a 'b' directly after \xfe would be read as another hex
  // digit. The bytes 0xff and 0xfe never occur in UTF-8.
  const std::string broken = "a\xff\xfe" "b";
  const std::filesystem::path path = PathFromUtf8(broken);
  EXPECT_FALSE(path.empty());
#ifndef _WIN32
  EXPECT_EQ(Utf8FromPath(path), broken);  // POSIX names are bytes
#endif
}

}  // namespace
}  // namespace shell
