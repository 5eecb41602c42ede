// What only POSIX systems show: writes that fail in the middle, made to fail
// by the file size limit; the kept copy of a folder's names that the
// letter-case look-up reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <utility>

#include "shell/file_system.h"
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

// A named pipe is refused as not a regular file, at once: the loader's open
// must not wait for a writer (were it to wait, opening the pipe for writing
// here lets it go on, and the test fails instead of hanging).
TEST(LoadWholeFile, ANamedPipeIsRefusedWithoutWaiting) {
  TestFolder folder;
  const std::string fifo = folder / "mov.bin";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> done{false};
  std::string loaded, measured, part;
  MessageDetail load_detail, measure_detail, part_detail;
  std::thread reader([&] {
    WorkBlockTable table(4);
    uint8_t* block = nullptr;
    int32_t length = 0;
    loaded = LoadWholeFile(table, fifo, 0, block, length, &load_detail);
    measured = MeasureFile(fifo, length, &measure_detail);
    uint8_t byte = 0;
    part = ReadFilePart(fifo, 0, 1, &byte, &part_detail);
    done = true;
  });
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done && std::chrono::steady_clock::now() < give_up) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool waited = !done;
  while (!done) {  // let a waiting open go on: a writer comes and goes
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reader.join();
  EXPECT_FALSE(waited) << "the loader waited for a writer";
  for (const auto& [message, detail] : {std::pair{loaded, load_detail}, {measured, measure_detail}, {part, part_detail}}) {
    EXPECT_EQ(message, kCannotOpenFile);
    EXPECT_EQ(detail.file, fifo);
    EXPECT_EQ(detail.reason, "not a regular file");
  }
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

// Every save of a new name looks for the name in another letter case. A
// folder just made, and kept fresh by the saves themselves, is read again
// only once each time step of its file time may be over (50 ms), not once a
// file.
TEST(SaveWholeFile, FillingAFreshFolderReadsItNowAndThenOnly) {
  TestFolder folder;
  const int64_t readings_before = file_system::FolderReadings();
  const auto start = std::chrono::steady_clock::now();
  const uint8_t byte = 1;
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(SaveWholeFile(folder / ("F" + std::to_string(i) + ".S05"), &byte, 1), "");
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  const int64_t readings = file_system::FolderReadings() - readings_before;
  EXPECT_GE(readings, 1);
  EXPECT_LE(readings, 3 + ms / 25) << "in " << ms << " ms";  // one reading serves 40 ms or more
}

// The same with files staged ahead, by this thread and by another side by
// side, and put in place in order by this thread, as threads converting
// frames do: the program's own changes (temporaries created, files put in
// place) keep the kept names in step, and an entry in another letter case
// that was there before is still the one replaced.
TEST(StagedFile, FillingAFreshFolderFromTwoThreadsReadsItNowAndThenOnly) {
  TestFolder folder;
  folder.Write("f151.s05", {9});
  const int64_t readings_before = file_system::FolderReadings();
  const auto start = std::chrono::steady_clock::now();
  const uint8_t byte = 1;
  constexpr int kFiles = 300;
  std::vector<StagedFile> staged(kFiles);
  std::vector<std::atomic<int>> outcome(kFiles);  // 0 under way, 1 staged, 2 failed
  auto stage = [&](int i) {
    const std::string name = "F" + std::to_string(i) + ".S05";
    outcome[i] = StageWholeFile(folder / name, &byte, 1, staged[i]).empty() ? 1 : 2;
  };
  std::thread odd([&] {
    for (int i = 1; i < kFiles; i += 2) stage(i);
  });
  for (int i = 0; i < kFiles; ++i) {
    if (i % 2 == 0) stage(i);
    while (outcome[i] == 0) std::this_thread::yield();
    if (outcome[i] == 1) {
      EXPECT_EQ(PlaceStagedFile(staged[i]), "") << i;
    } else {
      ADD_FAILURE() << "file " << i << " not staged";
    }
  }
  odd.join();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  const int64_t readings = file_system::FolderReadings() - readings_before;
  EXPECT_LE(readings, 3 + ms / 25) << "in " << ms << " ms";
  EXPECT_EQ(folder.Entries().size(), static_cast<size_t>(kFiles));
  EXPECT_TRUE(folder.Has("f151.s05"));
  EXPECT_EQ(folder.Read("f151.s05"), std::vector<uint8_t>{1});
}

// A reading taken while the folder's time step is still open may miss a
// change made later in that step, which leaves the folder's time as it was:
// once the step is surely over, the folder is read again. A folder's time
// ahead of the clock (another machine's) holds the reading no longer.
TEST(LoadWholeFile, AChangeInTheSameTimeStepIsFoundOnceTheStepIsOver) {
  for (const int64_t ahead_s : {0, 3600}) {
    TestFolder folder;
    struct stat state;
    ASSERT_EQ(stat(folder.path().c_str(), &state), 0);
    timespec folder_time = state.st_mtim;
    folder_time.tv_sec += ahead_s;
    const timespec times[2] = {{0, UTIME_OMIT}, folder_time};
    ASSERT_EQ(utimensat(AT_FDCWD, folder.path().c_str(), times, 0), 0);
    WorkBlockTable table(4);
    uint8_t* block = nullptr;
    int32_t length = 0;
    ASSERT_EQ(LoadWholeFile(table, folder / "a.bin", 0, block, length), kFileNotFound);  // the folder read now
    folder.Write("LATE.BIN", {7});
    ASSERT_EQ(utimensat(AT_FDCWD, folder.path().c_str(), times, 0), 0);  // as if within the same step
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_EQ(LoadWholeFile(table, folder / "late.bin", 0, block, length), "") << ahead_s;
    ASSERT_EQ(length, 1);
    EXPECT_EQ(block[0], 7);
  }
}

}  // namespace
}  // namespace shell
