// Writes that fail in the middle, made to fail by the file size limit.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "shell/test_folder.h"
#include "shell/whole_file.h"

namespace shell {
namespace {

// Runs save with the file size limit lowered to 4 KiB.
std::string WithSmallFileSizeLimit(const std::function<std::string()>& save) {
  rlimit old_limit;
  if (getrlimit(RLIMIT_FSIZE, &old_limit) != 0) return "getrlimit failed";
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 4096;
  if (setrlimit(RLIMIT_FSIZE, &small) != 0) return "setrlimit failed";
  std::string message = save();
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  return message;
}

TEST(SaveWholeFile, FailedWriteKeepsTheOldContents) {
  TestFolder folder;
  folder.Write("keep.bin", {1, 2, 3});
  std::vector<uint8_t> data(200000, 5);
  std::string message = WithSmallFileSizeLimit(
      [&] { return SaveWholeFile(folder / "keep.bin", data.data(), static_cast<int32_t>(data.size())); });
  EXPECT_EQ(message, kWriteError);
  EXPECT_EQ(folder.Read("keep.bin"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"keep.bin"});
}

// The second file of a group cannot be written whole: the first is not
// replaced either.
TEST(SaveWholeFiles, AFailedSecondWriteLeavesTheFirstAlone) {
  TestFolder folder;
  folder.Write("mov.bin", {1, 1, 1});
  folder.Write("IDX00.DAT", {2, 2});
  const std::vector<uint8_t> stream{5, 6}, index(200000, 9);
  const FileToSave files[] = {{folder / "mov.bin", stream.data(), static_cast<int32_t>(stream.size())},
                              {folder / "IDX00.DAT", index.data(), static_cast<int32_t>(index.size())}};
  std::string message = WithSmallFileSizeLimit([&] { return SaveWholeFiles(files); });
  EXPECT_EQ(message, kWriteError);
  EXPECT_EQ(folder.Read("mov.bin"), (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(folder.Read("IDX00.DAT"), (std::vector<uint8_t>{2, 2}));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"IDX00.DAT", "mov.bin"}));
}

}  // namespace
}  // namespace shell
