/*
 * Checks how files are loaded into tracked work memory, measured, read in pieces, saved and staged
 * for a later placing. Each test works in a TestFolder of its own, and loaded blocks belong to a
 * WorkBlockTable whose destructor frees them, so a test need not release what it loaded. The text
 * forms return an empty message on success, the code forms a FileOutcome, and a MessageDetail
 * names the file and the reason. Many saving tests compare the folder's whole entry list besides
 * the contents, so a temporary left behind fails them. A save hook outlives the test that sets it,
 * so it is cleared before the results are checked.
 */
#include "shell/whole_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "shell/test_folder.h"

namespace shell {
namespace {

// The length starts at -1, which no file can have, so an expected 0 proves that the loader wrote
// it.
struct Loaded {
  std::string message;
  uint8_t* block = nullptr;
  int32_t length = -1;
};

// The block stays the table's: result.block is valid only until the table releases its blocks or
// goes out of scope.
Loaded Load(WorkBlockTable& table, const std::string& path, int32_t extra) {
  Loaded result;
  result.message = LoadWholeFile(table, path, extra, result.block, result.length);
  return result;
}

TEST(LoadWholeFile, ExtraBytesFollowTheDataAsZeros) {
  TestFolder folder;
  folder.Write("ten.bin", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  WorkBlockTable table(8);
  Loaded got = Load(table, folder / "ten.bin", 4096);
  ASSERT_EQ(got.message, "");
  EXPECT_EQ(got.length, 10);
  EXPECT_EQ(got.block[9], 10);
  // Bytes 10 to 4105 must be zero. AllocWork does not clear its blocks, so the zeros have to come
  // from the loading. ASSERT stops at the first wrong byte instead of reporting thousands.
  for (int i = 10; i < 10 + 4096; ++i) ASSERT_EQ(got.block[i], 0) << i;
  EXPECT_EQ(table.count, 1);
}

TEST(LoadWholeFile, EmptyFileWithoutExtraReleasesEverything) {
  TestFolder folder;
  folder.Write("empty.bin", {});
  WorkBlockTable table(8);
  // An unrelated block taken beforehand brings the count to 1. The count of 0 at the end therefore
  // shows that the failed load gave back blocks it had not taken itself, as AllocWork does for a
  // request of 0 bytes.
  ASSERT_NE(AllocWork(table, 16), nullptr);
  MessageDetail detail;
  Loaded got;
  got.message = LoadWholeFile(table, folder / "empty.bin", 0, got.block, got.length, &detail);
  EXPECT_EQ(got.message, kNoMemory);
  EXPECT_EQ(detail.file, folder / "empty.bin");
  EXPECT_EQ(detail.reason, "the file is empty");
  EXPECT_EQ(got.length, 0);
  EXPECT_EQ(got.block, nullptr);
  EXPECT_EQ(table.count, 0);
}

// With 4096 extra bytes the request is no longer for 0 bytes, so the same empty file loads
// successfully with length 0 and a real block.
TEST(LoadWholeFile, EmptyFileWithExtraGivesZeroBlock) {
  TestFolder folder;
  folder.Write("empty.bin", {});
  WorkBlockTable table(8);
  Loaded got = Load(table, folder / "empty.bin", 4096);
  ASSERT_EQ(got.message, "");
  EXPECT_EQ(got.length, 0);
  ASSERT_NE(got.block, nullptr);
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(got.block[i], 0);
}

// Only a name missing from an existing folder counts as not found. The other four cases share one
// message, and just the reason tells them apart.
TEST(LoadWholeFile, OpenFailuresHaveTheirOwnTexts) {
  TestFolder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  struct Case {
    std::string path;
    std::string_view message;
    std::string reason;
  } cases[] = {
      {folder / "missing.bin", kFileNotFound, "no such file"},
      {folder / "nofolder/missing.bin", kCannotOpenFile, "no such folder: " + folder / "nofolder/"},
      {folder / "sub", kCannotOpenFile, "it is a folder"},  // a folder given as file
      {folder / "sub/", kCannotOpenFile, "the name ends with a folder separator"},
      {"", kCannotOpenFile, "no file name given"},
  };
  for (const Case& c : cases) {
    WorkBlockTable table(8);
    // The table's address is merely a recognisable non-null value and is not read through. With
    // the 77 below it shows that a failed open writes neither output.
    uint8_t* block = reinterpret_cast<uint8_t*>(&table);  // must stay untouched
    int32_t length = 77;
    MessageDetail detail;
    EXPECT_EQ(LoadWholeFile(table, c.path, 0, block, length, &detail), c.message) << c.path;
    EXPECT_EQ(detail.file, c.path);
    EXPECT_EQ(detail.reason, c.reason) << c.path;
    EXPECT_EQ(length, 77);
    EXPECT_EQ(block, reinterpret_cast<uint8_t*>(&table));
    // These failures come before any request for memory, so not even a refused slot is counted.
    EXPECT_EQ(table.count, 0);
  }
}

// The code forms decide what happened; the text forms give the code's text.
TEST(LoadWholeFile, TheCodeOfEachOutcomeGoesWithItsText) {
  TestFolder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  folder.Write("empty.bin", {});
  folder.Write("two.bin", {1, 2});
  struct Case {
    std::string path;
    // The two codes differ for empty.bin only: loading it with no extra bytes ends as kNoMemory,
    // while measuring it succeeds with length 0.
    FileOutcome loaded, measured;
  } cases[] = {
      {folder / "missing.bin", FileOutcome::kNotFound, FileOutcome::kNotFound},
      {folder / "nofolder/missing.bin", FileOutcome::kCannotOpen, FileOutcome::kCannotOpen},
      {folder / "sub", FileOutcome::kCannotOpen, FileOutcome::kCannotOpen},
      {folder / "empty.bin", FileOutcome::kNoMemory, FileOutcome::kNone},
      {folder / "two.bin", FileOutcome::kNone, FileOutcome::kNone},
  };
  for (const Case& c : cases) {
    WorkBlockTable table(8);
    uint8_t* block = nullptr;
    int32_t length = 0;
    EXPECT_EQ(LoadWholeFileOutcome(table, c.path, 0, block, length), c.loaded) << c.path;
    // Lets the text form start from an empty table, as the code form did. The old block pointer is
    // not read after this.
    ReleaseAllWork(table);
    EXPECT_EQ(LoadWholeFile(table, c.path, 0, block, length), FileOutcomeText(c.loaded)) << c.path;
    EXPECT_EQ(MeasureFileOutcome(c.path, length), c.measured) << c.path;
    EXPECT_EQ(MeasureFile(c.path, length), FileOutcomeText(c.measured)) << c.path;
  }
}

// On a case-sensitive file system no entry is spelled 0000.s05, so the load succeeds only when the
// name is matched against the folder's entries without regard to case.
TEST(LoadWholeFile, FindsANameThatDiffersInLetterCaseOnly) {
  TestFolder folder;
  folder.Write("0000.S05", {42});
  WorkBlockTable table(8);
  Loaded got = Load(table, folder / "0000.s05", 0);
  ASSERT_EQ(got.message, "");
  EXPECT_EQ(got.length, 1);
  EXPECT_EQ(got.block[0], 42);
}

// Names are looked up in a kept copy of the folder's entries; it must follow
// the files this program writes and the files others add.
TEST(LoadWholeFile, LetterCaseLookUpFollowsTheFolder) {
  TestFolder folder;
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // an old, settled folder
  // Builds F3.S05 for the saves and f3.s05 for the loads from the same number, so that every load
  // depends on the letter case look-up.
  auto name = [](const char* prefix, int i, const char* extension) {
    std::string text = prefix;
    text += std::to_string(i);
    text += extension;
    return text;
  };
  // No pause separates these saves from the loads below, so the look-up has to know the new names
  // at once.
  for (int i = 0; i < 20; ++i) {
    const uint8_t byte = static_cast<uint8_t>(i);
    ASSERT_EQ(SaveWholeFile(folder / name("F", i, ".S05"), &byte, 1), "");
  }
  // Nothing is released between the loads, so the table needs room for at least 21 blocks: 20 from
  // the loop and one for LATER.BIN.
  WorkBlockTable table(64);
  for (int i = 0; i < 20; ++i) {
    Loaded got = Load(table, folder / name("f", i, ".s05"), 0);
    ASSERT_EQ(got.message, "") << i;
    EXPECT_EQ(got.block[0], i);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  // This name did not exist when the loop above looked up its files, so a copy of the entries kept
  // from then would miss it.
  folder.Write("LATER.BIN", {7});
  Loaded later = Load(table, folder / "later.bin", 0);
  ASSERT_EQ(later.message, "");
  EXPECT_EQ(later.block[0], 7);
  // The opposite direction: an entry that was found a moment ago must be forgotten once the file
  // is gone.
  std::filesystem::remove(folder.path() / "LATER.BIN");
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(Load(table, folder / "later.bin", 0).message, kFileNotFound);
}

TEST(LoadWholeFile, RefusedBlockGivesMemoryMessage) {
  TestFolder folder;
  folder.Write("big.bin", std::vector<uint8_t>(100, 1));
  WorkBlockTable table(8);
  // The file needs 100 bytes and the limit is 50, so AllocWork returns null without asking the
  // system.
  table.largest_grant = 50;
  Loaded got = Load(table, folder / "big.bin", 0);
  EXPECT_EQ(got.message, kNoMemory);
  // Unlike a failed open, a refused block still reports the file's length.
  EXPECT_EQ(got.length, 100);
  EXPECT_EQ(table.count, 1);  // the refused request took its slot
}

TEST(LoadWholeFile, FileAndExtraBeyondSignedRangeIsRefused) {
  TestFolder folder;
  folder.Write("ten.bin", std::vector<uint8_t>(10, 1));
  WorkBlockTable table(8);
  // 10 + (INT32_MAX - 5) is INT32_MAX + 5, which does not fit an int32_t. The sum has to be
  // refused before it is narrowed, and before a slot is taken, hence the count of 0.
  Loaded got = Load(table, folder / "ten.bin", INT32_MAX - 5);
  EXPECT_EQ(got.message, kFileTooLarge);
  EXPECT_EQ(table.count, 0);
}

TEST(SaveWholeFile, ReplacesALongerFileWithExactlyTheNewBytes) {
  TestFolder folder;
  folder.Write("out.bin", std::vector<uint8_t>(100, 7));
  const uint8_t data[3] = {1, 2, 3};
  EXPECT_EQ(SaveWholeFile(folder / "out.bin", data, 3), "");
  // Three bytes exactly: none of the 97 further old bytes may remain behind the new ones.
  EXPECT_EQ(folder.Read("out.bin"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out.bin"});
}

TEST(SaveWholeFile, ZeroLengthLeavesAnEmptyFile) {
  TestFolder folder;
  // A null data pointer is accepted together with length 0.
  EXPECT_EQ(SaveWholeFile(folder / "empty.bin", nullptr, 0), "");
  ASSERT_TRUE(folder.Has("empty.bin"));
  EXPECT_TRUE(folder.Read("empty.bin").empty());
}

TEST(SaveWholeFile, ReplacesTheEntryOfOtherLetterCase) {
  TestFolder folder;
  folder.Write("IDX00.DAT", {9, 9, 9});
  const uint8_t data[2] = {1, 2};
  EXPECT_EQ(SaveWholeFile(folder / "idx00.dat", data, 2), "");
  // The entry keeps the spelling it has in the folder, and no second file named idx00.dat appears
  // beside it.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"IDX00.DAT"});
  EXPECT_EQ(folder.Read("IDX00.DAT"), (std::vector<uint8_t>{1, 2}));
}

TEST(SaveWholeFile, CannotCreateInMissingFolderOrOverAFolder) {
  TestFolder folder;
  std::filesystem::create_directory(folder.path() / "sub");
  const uint8_t data[1] = {1};
  MessageDetail missing_folder, over_folder;
  EXPECT_EQ(SaveWholeFile(folder / "nofolder/x.bin", data, 1, &missing_folder), kCannotCreateFile);
  EXPECT_EQ(SaveWholeFile(folder / "sub", data, 1, &over_folder), kCannotCreateFile);
  // Neither failure leaves a temporary, and the missing folder is not created on the way.
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"sub"});
  EXPECT_EQ(missing_folder.file, folder / "nofolder/x.bin");
  EXPECT_EQ(missing_folder.reason, "no such folder: " + folder / "nofolder/");
  EXPECT_EQ(over_folder.file, folder / "sub");
  EXPECT_EQ(over_folder.reason, "it is a folder");
}

// Staged files appear only when placed, in the order they are placed;
// a dropped one and one that goes unplaced leave nothing behind.
TEST(StagedFile, AppearsOnlyWhenPlaced) {
  TestFolder folder;
  folder.Write("b.bin", {9, 9});
  const uint8_t one[1] = {1}, two[2] = {2, 2};
  StagedFile a, b, c;
  ASSERT_EQ(StageWholeFile(folder / "a.bin", one, 1, a), "");
  ASSERT_EQ(StageWholeFile(folder / "b.bin", two, 2, b), "");
  ASSERT_EQ(StageWholeFile(folder / "c.bin", one, 1, c), "");
  {
    // Leaves scope without being placed or dropped. The entry list at the end of the test shows
    // that its temporary went with it.
    StagedFile unplaced;
    ASSERT_EQ(StageWholeFile(folder / "d.bin", one, 1, unplaced), "");
    EXPECT_EQ(folder.Entries().size(), 5u) << "b.bin and four temporaries";
  }
  EXPECT_FALSE(folder.Has("a.bin"));
  EXPECT_EQ(folder.Read("b.bin"), (std::vector<uint8_t>{9, 9}));
  // b was staged after a but is placed first: the order of the placing calls counts, not that of
  // the staging.
  EXPECT_EQ(PlaceStagedFile(b), "");
  EXPECT_EQ(folder.Read("b.bin"), (std::vector<uint8_t>{2, 2}));
  EXPECT_FALSE(folder.Has("a.bin"));
  EXPECT_EQ(PlaceStagedFile(a), "");
  DropStagedFile(c);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.bin", "b.bin"}));
  EXPECT_EQ(folder.Read("a.bin"), (std::vector<uint8_t>{1}));
}

// A target that turned into a folder after its file was staged: the
// placing fails naming the file, and the temporary goes.
TEST(StagedFile, APlacingThatFailsLeavesNothing) {
  TestFolder folder;
  const uint8_t data[1] = {1};
  StagedFile staged;
  ASSERT_EQ(StageWholeFile(folder / "x.bin", data, 1, staged), "");
  // Made only after the staging has succeeded, so the failure below can come from nothing but the
  // placing.
  std::filesystem::create_directory(folder.path() / "x.bin");
  MessageDetail detail;
  EXPECT_EQ(PlaceStagedFile(staged, &detail), kCannotCreateFile);
  EXPECT_EQ(detail.file, folder / "x.bin");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"x.bin"});
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "x.bin"));
  // The failed placing used up the staged file, so a second try fails too instead of writing
  // again.
  EXPECT_EQ(PlaceStagedFile(staged, &detail), kCannotCreateFile) << "placed twice";
}

// Staged files placed as a group: a placing that fails at the third file
// gives the replaced first its old bytes back and removes the second, which
// the group created; a group with a file never written places nothing.
TEST(StagedFile, AGroupIsPlacedWholeOrNotAtAll) {
  TestFolder folder;
  folder.Write("a.bin", {9});
  const uint8_t data[2] = {1, 2};
  StagedFile group[3];
  for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
    // The first letter gives the index: 'a' is 0, 'b' is 1 and 'c' is 2, so the blocked c.bin
    // comes last in the group.
    ASSERT_EQ(StageWholeFile(folder / name, data, 2, group[name[0] - 'a']), "") << name;
  }
  std::filesystem::create_directory(folder.path() / "c.bin");
  MessageDetail detail;
  EXPECT_EQ(PlaceStagedFiles(group, &detail), kCannotCreateFile);
  EXPECT_EQ(detail.file, folder / "c.bin");
  // The c.bin listed here is the folder. The group is still in scope, so the temporaries were
  // removed by the failed call and not by the destructors.
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.bin", "c.bin"}));
  EXPECT_EQ(folder.Read("a.bin"), std::vector<uint8_t>{9});

  std::vector<StagedFile> pair(2);
  ASSERT_EQ(StageWholeFile(folder / "d.bin", data, 2, pair[0]), "");
  // Only the path is set, without staging. d.bin, properly staged ahead of it, must not appear
  // either.
  pair[1].path = folder / "e.bin";  // never written
  EXPECT_EQ(PlaceStagedFiles(pair, &detail), kCannotCreateFile);
  EXPECT_EQ(detail.file, folder / "e.bin");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.bin", "c.bin"}));
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// The entries carry pointers into stream and index, so both vectors must outlive the returned
// list. The failure tests rely on the order: mov.bin first, IDX00.DAT second.
std::vector<FileToSave> PairOf(const TestFolder& folder, const std::vector<uint8_t>& stream,
                               const std::vector<uint8_t>& index) {
  return {{folder / "mov.bin", stream.data(), static_cast<int32_t>(stream.size())},
          {folder / "IDX00.DAT", index.data(), static_cast<int32_t>(index.size())}};
}

// mov.bin exists beforehand and IDX00.DAT does not, so one call covers both replacing and
// creating.
TEST(SaveWholeFiles, ReplacesEveryFileOfTheGroup) {
  TestFolder folder;
  folder.Write("mov.bin", {1, 1, 1});
  const std::vector<uint8_t> stream{5, 6}, index{7, 8, 9};
  EXPECT_EQ(SaveWholeFiles(PairOf(folder, stream, index)), "");
  EXPECT_EQ(folder.Read("mov.bin"), stream);
  EXPECT_EQ(folder.Read("IDX00.DAT"), index);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"IDX00.DAT", "mov.bin"}));
}

// The second file cannot be written: the first is not replaced either.
TEST(SaveWholeFiles, ASecondTargetThatIsAFolderLeavesTheFirstAlone) {
  TestFolder folder;
  folder.Write("mov.bin", {1, 1, 1});
  std::filesystem::create_directory(folder.path() / "IDX00.DAT");
  const std::vector<uint8_t> stream{5, 6}, index{7, 8, 9};
  MessageDetail detail;
  EXPECT_EQ(SaveWholeFiles(PairOf(folder, stream, index), &detail), kCannotCreateFile);
  EXPECT_EQ(folder.Read("mov.bin"), (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"IDX00.DAT", "mov.bin"}));
  EXPECT_EQ(detail.file, folder / "IDX00.DAT");
  EXPECT_EQ(detail.reason, "it is a folder");
}

// A replacement that fails after the first file is in place (the second
// target turned into a folder meanwhile) puts the first file's old bytes back.
std::string index_target_to_block;
// Acts only when the temporary's name contains IDX00.DAT, so it relies on temporaries carrying
// their target's name. It is given that name alone, which is why the target's path comes from
// index_target_to_block. The empty outcome lets the saving go on.
FileOutcome TurnIndexTargetIntoAFolder(std::string_view temporary) {
  if (temporary.find("IDX00.DAT") == std::string_view::npos) return {};
  // The file has to go first, because create_directory cannot replace a file.
  std::filesystem::remove(index_target_to_block);
  std::filesystem::create_directory(index_target_to_block);
  return {};
}

TEST(SaveWholeFiles, AFailedReplacementPutsTheReplacedFilesBack) {
  TestFolder folder;
  folder.Write("mov.bin", {1, 1, 1});
  folder.Write("IDX00.DAT", {2, 2});
  // Must be set before the save, since the hook reads it during the call.
  index_target_to_block = folder / "IDX00.DAT";
  SetSaveHook(TurnIndexTargetIntoAFolder);
  const std::vector<uint8_t> stream{5, 6}, index{7, 8, 9};
  MessageDetail detail;
  std::string message = SaveWholeFiles(PairOf(folder, stream, index), &detail);
  SetSaveHook(nullptr);
  EXPECT_EQ(message, kCannotCreateFile);
  EXPECT_EQ(detail.file, folder / "IDX00.DAT");
  EXPECT_FALSE(detail.reason.empty());
  // Only mov.bin can be checked for its old bytes: the hook itself removed the old IDX00.DAT, and
  // the entry of that name below is now the folder.
  EXPECT_EQ(folder.Read("mov.bin"), (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"IDX00.DAT", "mov.bin"}));
}

// A save hook's outcome fails the write of the group with that code.
FileOutcome FailEveryWrite(std::string_view) { return FileOutcome::kWriteError; }

TEST(SaveWholeFiles, TheCodeOfAFailureGoesWithItsText) {
  TestFolder folder;
  const std::vector<uint8_t> stream{5, 6}, index{7, 8, 9};
  std::filesystem::create_directory(folder.path() / "IDX00.DAT");
  EXPECT_EQ(SaveWholeFilesOutcome(PairOf(folder, stream, index)), FileOutcome::kCannotCreate);
  // This removes an empty folder only, so it also shows that the refused save put nothing inside.
  std::filesystem::remove(folder.path() / "IDX00.DAT");
  SetSaveHook(FailEveryWrite);
  MessageDetail detail;
  const FileOutcome failed = SaveWholeFilesOutcome(PairOf(folder, stream, index), &detail);
  // Both forms have to run while the hook is set, so their results are kept and checked after it
  // is cleared.
  const std::string message = SaveWholeFiles(PairOf(folder, stream, index));
  SetSaveHook(nullptr);
  EXPECT_EQ(failed, FileOutcome::kWriteError);
  EXPECT_EQ(message, kWriteError);
  EXPECT_EQ(detail.file, folder / "mov.bin");
  EXPECT_TRUE(folder.Entries().empty());
  // The same pair is saved once the hook is gone, so the two failures left nothing in the way.
  EXPECT_EQ(SaveWholeFilesOutcome(PairOf(folder, stream, index)), FileOutcome::kNone);
  EXPECT_EQ(folder.Read("IDX00.DAT"), index);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// A piece must lie wholly inside the file: 7 + 4 = 11 passes the end at 10 and is an error, not a
// short read.
TEST(ReadFilePart, ReadsAPieceOrSaysWhyNot) {
  TestFolder folder;
  folder.Write("ten.bin", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  struct Case {
    std::string path;
    int64_t offset;
    int32_t length;
    std::string_view message;
  } cases[] = {
      {folder / "ten.bin", 3, 4, ""},
      {folder / "TEN.BIN", 0, 10, ""},
      {folder / "ten.bin", 7, 4, kReadError},  // the file ends before the piece does
      {folder / "ten.bin", -1, 2, kReadError},
      {folder / "missing.bin", 0, 1, kFileNotFound},
      {folder.path().string(), 0, 1, kCannotOpenFile},
  };
  for (const Case& c : cases) {
    uint8_t piece[10] = {};
    EXPECT_EQ(ReadFilePart(c.path, c.offset, c.length, piece), c.message) << c.path << " " << c.offset;
    if (c.message.empty()) {
      // Each byte of ten.bin equals its position, so a piece read from offset 3 must start with 3.
      EXPECT_EQ(piece[0], c.offset);
    }
  }
  int32_t length = -1;
  EXPECT_EQ(MeasureFile(folder / "ten.bin", length), "");
  EXPECT_EQ(length, 10);
  EXPECT_EQ(MeasureFile(folder / "none.bin", length), kFileNotFound);
}

}  // namespace
}  // namespace shell

namespace shell {
namespace {

// Names with Japanese characters, in a folder named with them, read and
// replaced whole, the letter case of the Latin part not mattering.
// A file shorter than when it was measured says how long it is now.
TEST(ReadFilePart, AShortFileGivesItsLength) {
  TestFolder folder;
  folder.Write("ten.bin", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  uint8_t piece[4] = {};
  MessageDetail detail;
  EXPECT_EQ(ReadFilePart(folder / "ten.bin", 7, 4, piece, &detail), kReadError);
  EXPECT_EQ(detail.file, folder / "ten.bin");
  EXPECT_EQ(detail.reason, "the file is 10 bytes; 11 were expected");
}

TEST(WholeFile, JapaneseNamesAreReadAndReplacedWhole) {
  TestFolder folder;
  // std::filesystem takes a narrow string in the platform's own encoding, which on Windows need
  // not be UTF-8, hence the conversion.
  std::filesystem::create_directory(folder.path() / Utf8Path("動画"));
  folder.Write("動画/テスト0000.S05", {1, 2, 3});
  WorkBlockTable table(8);
  Loaded got = Load(table, folder / "動画/テスト0000.s05", 0);
  ASSERT_EQ(got.message, "");
  EXPECT_EQ(got.length, 3);

  const uint8_t replacement[2] = {9, 8};
  EXPECT_EQ(SaveWholeFile(folder / "動画/テスト0000.s05", replacement, 2), "");
  EXPECT_EQ(folder.Read("動画/テスト0000.S05"), (std::vector<uint8_t>{9, 8}));
  const std::vector<uint8_t> stream{4}, index{5, 6};
  // The lengths are written by hand and must match the vectors: one byte in stream, two in index.
  const FileToSave pair[] = {{folder / "動画/ムービー.bin", stream.data(), 1},
                             {folder / "動画/目次.DAT", index.data(), 2}};
  EXPECT_EQ(SaveWholeFiles(pair), "");
  EXPECT_EQ(folder.Read("動画/目次.DAT"), index);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path() / Utf8Path("動画"))) {
    names.push_back(Utf8Text(entry.path().filename()));
  }
  // A directory_iterator gives entries in no fixed order, so they are sorted by their UTF-8 bytes
  // before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"テスト0000.S05", "ムービー.bin", "目次.DAT"}));
  EXPECT_TRUE(IsFolder(folder / "動画"));
}

}  // namespace
}  // namespace shell
