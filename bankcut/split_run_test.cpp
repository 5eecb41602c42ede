#include "bankcut/split_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/fake_port.h"
#include "shell/stop_signals.h"
#include "shell/test_folder.h"
#include "shell/whole_file.h"

namespace bankcut {
namespace {

using Bytes = std::vector<uint8_t>;

// A stream whose bytes differ from piece to piece and within a piece.
Bytes Stream(size_t length, uint8_t seed) {
  Bytes bytes(length);
  for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 131 + (i >> 19) * 17 + seed);
  return bytes;
}

// Header (3 geometry bytes, movie piece count, sound piece count 0), one
// frame entry, the end entry.
const Bytes kIndex = {46, 138, 0, 1, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0};

struct Split {
  shell::RunOutcome outcome;
  std::vector<shell::FakePort::Message> messages;
  int32_t blocks_left;
};

Split RunOn(std::string_view field) {
  shell::FakePort port;
  shell::Tool tool("bankcut", shell::kSmallProgramWorkSlots, port);
  shell::RunOutcome outcome = RunSplit(field, tool);
  return {outcome, port.messages, tool.work.count};
}

void ExpectMessage(const Split& got, std::string_view text) {
  ASSERT_EQ(got.messages.size(), 1u);
  EXPECT_EQ(got.messages[0].text, text);
  EXPECT_EQ(got.messages[0].icon, shell::MessageIcon::kNone);
  EXPECT_EQ(got.outcome, text == shell::kFinishedMessage ? shell::RunOutcome::kSucceeded : shell::RunOutcome::kFailed);
  EXPECT_EQ(got.blocks_left, 0);
}

// The pieces prefix00.BIN … on disk, joined, must give the stream back, all
// but the last full size.
void ExpectPieces(const shell::TestFolder& folder, const std::string& prefix, const Bytes& stream) {
  const size_t count = (stream.size() + format::kPieceBytes - 1) / format::kPieceBytes;
  Bytes joined;
  for (size_t k = 0; k < count; ++k) {
    std::string name = prefix + (k < 10 ? "0" : "") + std::to_string(k) + ".BIN";
    ASSERT_TRUE(folder.Has(name)) << name;
    Bytes piece = folder.Read(name);
    if (k + 1 < count) {
      EXPECT_EQ(piece.size(), static_cast<size_t>(format::kPieceBytes)) << name;
    }
    joined.insert(joined.end(), piece.begin(), piece.end());
  }
  EXPECT_TRUE(joined == stream) << prefix << ": pieces do not join to the stream";
}

Bytes WithByte4(Bytes index, uint8_t value) {
  index[4] = value;
  return index;
}

TEST(PieceCount, RoundsUpWithoutOverflow) {
  const std::pair<int32_t, int32_t> cases[] = {{0, 0},         {1, 1},           {format::kPieceBytes, 1},
                                               {format::kPieceBytes + 1, 2}, {100 * format::kPieceBytes, 100}, {INT32_MAX, 4096}};
  for (auto [length, pieces] : cases) EXPECT_EQ(format::PieceCount(length), pieces) << length;
}

TEST(RunSplit, PieceSizesAndSoundPieceCount) {
  struct Case {
    size_t movie;
    size_t sound;
    std::vector<std::string> pieces;
  } cases[] = {
      {524288, 1, {"mov00.BIN", "wav00.BIN"}},
      {524289, 1572865, {"mov00.BIN", "mov01.BIN", "wav00.BIN", "wav01.BIN", "wav02.BIN", "wav03.BIN"}},
      {3, 524288, {"mov00.BIN", "wav00.BIN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "movie " << c.movie << ", sound " << c.sound);
    shell::TestFolder folder;
    const Bytes movie = Stream(c.movie, 1), sound = Stream(c.sound, 2);
    folder.Write("mov.bin", movie);
    folder.Write("wav.bin", sound);
    folder.Write("IDX00.DAT", kIndex);
    ExpectMessage(RunOn(folder / "mov.bin"), shell::kFinishedMessage);
    ExpectPieces(folder, "mov", movie);
    ExpectPieces(folder, "wav", sound);
    const uint8_t sound_pieces = static_cast<uint8_t>((c.sound + format::kPieceBytes - 1) / format::kPieceBytes);
    EXPECT_EQ(folder.Read("IDX00.DAT"), WithByte4(kIndex, sound_pieces));  // byte 4 alone changed
    std::vector<std::string> expected = c.pieces;
    expected.insert(expected.end(), {"IDX00.DAT", "mov.bin", "wav.bin"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Entries(), expected);
  }
}

TEST(RunSplit, NamesComeFromTheLastSevenCharacters) {
  struct Case {
    std::string chosen;  // the field, inside the test folder
    std::string on_disk;
    std::string movie_prefix, sound, sound_prefix, index;
  } cases[] = {
      {"mov.bin", "mov.bin", "mov", "wav.bin", "wav", "IDX00.DAT"},
      {"demomov.bin", "demomov.bin", "demomov", "demowav.bin", "demowav", "demoIDX00.DAT"},
      {"MOV.BIN", "MOV.BIN", "MOV", "wav.bin", "wav", "IDX00.DAT"},
      {"Mov.Bin \t ", "Mov.Bin", "Mov", "wav.bin", "wav", "IDX00.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    shell::TestFolder folder;
    folder.Write(c.on_disk, Stream(10, 3));
    folder.Write(c.sound, Stream(20, 4));
    folder.Write(c.index, kIndex);
    ExpectMessage(RunOn(folder / c.chosen), shell::kFinishedMessage);
    EXPECT_EQ(folder.Read(c.movie_prefix + "00.BIN"), Stream(10, 3));
    EXPECT_EQ(folder.Read(c.sound_prefix + "00.BIN"), Stream(20, 4));
    EXPECT_EQ(folder.Read(c.index), WithByte4(kIndex, 1));
    EXPECT_EQ(folder.Entries().size(), 5u);
  }
}

TEST(RunSplit, BareNameUsesTheCurrentFolder) {
  shell::TestFolder folder;
  folder.Write("mov.bin", Stream(10, 3));
  folder.Write("wav.bin", Stream(20, 4));
  folder.Write("IDX00.DAT", kIndex);
  Split got;
  {
    shell::CurrentFolder inside(folder.path());
    got = RunOn("mov.bin");
  }
  ExpectMessage(got, shell::kFinishedMessage);
  EXPECT_EQ(folder.Entries(),
            (std::vector<std::string>{"IDX00.DAT", "mov.bin", "mov00.BIN", "wav.bin", "wav00.BIN"}));
}

TEST(RunSplit, NameTestRefusesWithTheWarning) {
  const std::string fields[] = {"movie.bin", "v.bin", "", "mov.bi", "mov.bin.txt", "ｍｏｖ.bin"};
  for (const std::string& name : fields) {
    shell::TestFolder folder;
    folder.Write("mov.bin", Stream(10, 3));
    folder.Write("wav.bin", Stream(10, 4));
    folder.Write("IDX00.DAT", kIndex);
    const std::string field = name.size() < 7 ? name : folder / name;  // short ones as typed
    Split got = RunOn(field);
    ASSERT_EQ(got.messages.size(), 1u) << field;
    EXPECT_EQ(got.messages[0].text, kNotMovBinName) << field;
    EXPECT_EQ(got.messages[0].icon, shell::MessageIcon::kWarning);
    EXPECT_EQ(got.outcome, shell::RunOutcome::kRefused);
    EXPECT_EQ(folder.Entries().size(), 3u) << field;
  }
}

// Every input is checked before the first piece is written: a run that
// fails on any of them leaves no pieces and the index untouched.
TEST(RunSplit, AnUnusableInputLeavesNoPieces) {
  struct Case {
    const char* what;
    std::optional<Bytes> movie, sound, index;
    std::string_view message;
    bool movie_pieces, sound_pieces;
    std::string file, reason;  // the detail: the input at fault and why
  } cases[] = {
      {"missing mov.bin", std::nullopt, Stream(10, 4), kIndex, shell::kFileNotFound, false, false, "mov.bin",
       "no such file"},
      {"missing wav.bin", Stream(600000, 3), std::nullopt, kIndex, shell::kFileNotFound, false, false, "wav.bin",
       "no such file"},
      {"missing index", Stream(10, 3), Stream(10, 4), std::nullopt, shell::kFileNotFound, false, false, "IDX00.DAT",
       "no such file"},
      {"zero-byte mov.bin", Bytes{}, Stream(10, 4), kIndex, shell::kNoMemory, false, false, "mov.bin",
       "the file is empty"},
      {"zero-byte wav.bin", Stream(10, 3), Bytes{}, kIndex, shell::kNoMemory, false, false, "wav.bin",
       "the file is empty"},
      {"zero-byte index", Stream(10, 3), Stream(10, 4), Bytes{}, shell::kNoMemory, false, false, "IDX00.DAT",
       "the file is empty"},
      {"index of 4 bytes", Stream(10, 3), Stream(10, 4), Bytes{1, 2, 3, 4}, kBadIndex, false, false, "IDX00.DAT",
       "the file is 4 bytes; an index has at least 5"},
      {"index of 1 byte", Stream(10, 3), Stream(10, 4), Bytes{9}, kBadIndex, false, false, "IDX00.DAT",
       "the file is 1 byte; an index has at least 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell::TestFolder folder;
    if (c.movie) folder.Write("mov.bin", *c.movie);
    if (c.sound) folder.Write("wav.bin", *c.sound);
    if (c.index) folder.Write("IDX00.DAT", *c.index);
    const Split got = RunOn(folder / "mov.bin");
    ExpectMessage(got, c.message);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0].detail.file, folder / c.file);
    EXPECT_EQ(got.messages[0].detail.reason, c.reason);
    EXPECT_EQ(folder.Has("mov00.BIN"), c.movie_pieces);
    if (c.movie_pieces) {
      ExpectPieces(folder, "mov", *c.movie);
    }
    EXPECT_EQ(folder.Has("wav00.BIN"), c.sound_pieces);
    if (c.index) {
      EXPECT_EQ(folder.Read("IDX00.DAT"), *c.index);  // untouched
    } else {
      EXPECT_FALSE(folder.Has("IDX00.DAT"));
    }
  }
}

TEST(RunSplit, IndexOfFiveBytesIsEnough) {
  shell::TestFolder folder;
  folder.Write("mov.bin", Stream(10, 3));
  folder.Write("wav.bin", Stream(10, 4));
  folder.Write("IDX00.DAT", {1, 2, 3, 4, 5});
  ExpectMessage(RunOn(folder / "mov.bin"), shell::kFinishedMessage);
  EXPECT_EQ(folder.Read("IDX00.DAT"), (Bytes{1, 2, 3, 4, 1}));
}

void WriteSparse(const shell::TestFolder& folder, const std::string& name, int64_t length) {
  folder.Write(name, {});
  std::filesystem::resize_file(folder.path() / name, static_cast<uintmax_t>(length));
}

TEST(RunSplit, StreamsOfMoreThan100PiecesAreRefusedBeforeWriting) {
  const int64_t too_long = int64_t{100} * format::kPieceBytes + 1;
  {
    shell::TestFolder folder;
    WriteSparse(folder, "mov.bin", too_long);
    folder.Write("wav.bin", Stream(10, 4));
    folder.Write("IDX00.DAT", kIndex);
    const Split got = RunOn(folder / "mov.bin");
    ExpectMessage(got, shell::kFileTooLarge);
    EXPECT_EQ(got.messages[0].detail.file, folder / "mov.bin");
    EXPECT_EQ(got.messages[0].detail.reason,
              "the file is 52,428,801 bytes; at most 100 pieces of 524,288 bytes (52,428,800) are possible");
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"IDX00.DAT", "mov.bin", "wav.bin"}));
  }
  {
    shell::TestFolder folder;
    folder.Write("mov.bin", Stream(10, 3));
    WriteSparse(folder, "wav.bin", too_long);
    folder.Write("IDX00.DAT", kIndex);
    ExpectMessage(RunOn(folder / "mov.bin"), shell::kFileTooLarge);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"IDX00.DAT", "mov.bin", "wav.bin"}));
    EXPECT_EQ(folder.Read("IDX00.DAT"), kIndex);
  }
}

TEST(RunSplit, ExactlyOneHundredPiecesAreWritten) {
  shell::TestFolder folder;
  folder.Write("mov.bin", Stream(10, 3));
  WriteSparse(folder, "wav.bin", int64_t{100} * format::kPieceBytes);
  folder.Write("IDX00.DAT", kIndex);
  ExpectMessage(RunOn(folder / "mov.bin"), shell::kFinishedMessage);
  EXPECT_EQ(folder.Entries().size(), 4u + 100u);
  EXPECT_EQ(std::filesystem::file_size(folder.path() / "wav99.BIN"), static_cast<uintmax_t>(format::kPieceBytes));
  EXPECT_EQ(folder.Read("IDX00.DAT"), WithByte4(kIndex, 100));
}

// Every file of a folder with its bytes, to compare a folder before and after.
using FolderContents = std::vector<std::pair<std::string, Bytes>>;
FolderContents ContentsOf(const shell::TestFolder& folder) {
  FolderContents contents;
  for (const std::string& name : folder.Entries()) {
    const std::filesystem::path path = folder.path() / name;
    contents.emplace_back(name, std::filesystem::is_directory(path) ? Bytes{} : folder.Read(name));
  }
  return contents;
}

// A folder cut once before, with a longer movie: its pieces and index must
// keep their bytes when a later run fails.
void WriteEarlierCut(const shell::TestFolder& folder) {
  folder.Write("mov.bin", Stream(format::kPieceBytes * 2 + 7, 1));
  folder.Write("wav.bin", Stream(format::kPieceBytes + 9, 2));
  folder.Write("IDX00.DAT", kIndex);
  ExpectMessage(RunOn(folder / "mov.bin"), shell::kFinishedMessage);
  folder.Write("mov.bin", Stream(format::kPieceBytes + 5, 3));  // the new movie and sound to cut: 2 and 3 pieces
  folder.Write("wav.bin", Stream(format::kPieceBytes * 2 + 1, 4));
}

TEST(RunSplit, PieceThatCannotBeCreatedLeavesNoPiece) {
  shell::TestFolder folder;
  folder.Write("mov.bin", Stream(format::kPieceBytes * 2 + 5, 3));
  folder.Write("wav.bin", Stream(10, 4));
  folder.Write("IDX00.DAT", kIndex);
  std::filesystem::create_directory(folder.path() / "mov01.BIN");  // in the way of piece 1
  const FolderContents before = ContentsOf(folder);
  const Split got = RunOn(folder / "mov.bin");
  ExpectMessage(got, shell::kCannotCreateFile);
  EXPECT_EQ(got.messages[0].detail.file, folder / "mov01.BIN");
  EXPECT_EQ(got.messages[0].detail.reason, "it is a folder");
  EXPECT_TRUE(ContentsOf(folder) == before) << "piece 0 is not left, nor any temporary";
}

// A write that fails at the second movie piece, the sound's last piece or
// the index: nothing of the run is left, and the pieces and the index of
// the earlier cut keep their bytes.
// Whether a temporary is the one of the file named name: ".NAME.part…".
bool TemporaryOf(std::string_view temporary, const std::string& name) {
  const size_t slash = temporary.find_last_of("/\\");
  const std::string_view own = slash == std::string_view::npos ? temporary : temporary.substr(slash + 1);
  return own.starts_with("." + name + ".part");
}

std::string failing_name;
shell::FileOutcome FailTheNamedFile(std::string_view temporary) {
  return TemporaryOf(temporary, failing_name) ? shell::FileOutcome::kWriteError : shell::FileOutcome::kNone;
}

TEST(RunSplit, AFailedWriteLeavesTheFolderAsItWas) {
  for (const std::string name : {"mov01.BIN", "wav02.BIN", "IDX00.DAT"}) {
    SCOPED_TRACE(name);
    shell::TestFolder folder;
    WriteEarlierCut(folder);
    const FolderContents before = ContentsOf(folder);
    failing_name = name;
    shell::SetSaveHook(FailTheNamedFile);
    const Split got = RunOn(folder / "mov.bin");
    shell::SetSaveHook(nullptr);
    ExpectMessage(got, shell::kWriteError);
    EXPECT_EQ(got.messages[0].detail.file, folder / name);
    EXPECT_TRUE(ContentsOf(folder) == before);
  }
}

// A piece that cannot be put in place once all are written (its target
// turned into a folder meanwhile): the pieces already placed get their old
// bytes back, the new ones go.
std::string target_to_block;
shell::FileOutcome BlockTheTargetAtTheIndex(std::string_view temporary) {
  if (!TemporaryOf(temporary, "IDX00.DAT")) return {};
  std::filesystem::remove(target_to_block);
  std::filesystem::create_directory(target_to_block);
  return {};
}

TEST(RunSplit, AFailedPlacingPutsTheEarlierPiecesBack) {
  shell::TestFolder folder;
  WriteEarlierCut(folder);
  target_to_block = folder / "wav01.BIN";
  std::filesystem::remove(target_to_block);
  std::filesystem::create_directory(target_to_block);  // as the hook leaves it: a folder
  const FolderContents before = ContentsOf(folder);
  std::filesystem::remove(target_to_block);  // piece 1 of the sound can be staged
  shell::SetSaveHook(BlockTheTargetAtTheIndex);
  const Split got = RunOn(folder / "mov.bin");
  shell::SetSaveHook(nullptr);
  ExpectMessage(got, shell::kCannotCreateFile);
  EXPECT_EQ(got.messages[0].detail.file, folder / "wav01.BIN");
  EXPECT_TRUE(ContentsOf(folder) == before) << "mov00, mov01 and wav00 as before, no new piece";
}

TEST(RunSplit, SecondRunWritesTheSameBytes) {
  shell::TestFolder folder;
  folder.Write("mov.bin", Stream(format::kPieceBytes + 100, 3));
  folder.Write("wav.bin", Stream(1000, 4));
  folder.Write("IDX00.DAT", kIndex);
  ExpectMessage(RunOn(folder / "mov.bin"), shell::kFinishedMessage);
  std::vector<std::pair<std::string, Bytes>> first;
  for (const std::string& name : folder.Entries()) first.emplace_back(name, folder.Read(name));
  ExpectMessage(RunOn(folder / "mov.bin"), shell::kFinishedMessage);
  std::vector<std::pair<std::string, Bytes>> second;
  for (const std::string& name : folder.Entries()) second.emplace_back(name, folder.Read(name));
  EXPECT_TRUE(first == second);
}

TEST(RunSplit, PiecesOfALongerEarlierStreamStay) {
  shell::TestFolder folder;
  folder.Write("mov.bin", Stream(format::kPieceBytes + 1, 3));
  folder.Write("wav.bin", Stream(10, 4));
  folder.Write("IDX00.DAT", kIndex);
  ExpectMessage(RunOn(folder / "mov.bin"), shell::kFinishedMessage);
  folder.Write("mov.bin", Stream(7, 5));
  ExpectMessage(RunOn(folder / "mov.bin"), shell::kFinishedMessage);
  EXPECT_EQ(folder.Read("mov00.BIN"), Stream(7, 5));
  EXPECT_EQ(folder.Read("mov01.BIN").size(), 1u);
}

// A stop asked for between two files ends the run there with "中止しました":
// no piece of the run is placed, the earlier cut's files keep their bytes.
TEST(RunSplit, AStopBetweenFilesPlacesNothing) {
  // Asked before mov00, mov01, wav00, wav01, wav02, the index, and the placing.
  for (int answers_before_stop = 0; answers_before_stop < 7; ++answers_before_stop) {
    SCOPED_TRACE(answers_before_stop);
    shell::TestFolder folder;
    WriteEarlierCut(folder);
    const FolderContents before = ContentsOf(folder);
    shell::FakePort port;
    int asked = 0;
    port.stop_requested = [&] { return ++asked > answers_before_stop; };
    shell::Tool tool("bankcut", shell::kSmallProgramWorkSlots, port);
    EXPECT_EQ(RunSplit(folder / "mov.bin", tool), shell::RunOutcome::kCancelled);
    EXPECT_EQ(port.LastText(), "中止しました");
    EXPECT_EQ(tool.work.count, 0);
    EXPECT_TRUE(ContentsOf(folder) == before);
    EXPECT_EQ(asked, answers_before_stop + 1);
  }
}

#ifndef _WIN32  // the requests are POSIX signals here (the Windows handler is tested on its own)
// A second stop request ends the program at once: none of the many staged
// pieces is left behind as a temporary.
int stage_count = 0;
shell::FileOutcome SecondStopAtTheTwelfthPiece(std::string_view) {
  if (++stage_count == 12) {
    raise(SIGINT);
    raise(SIGINT);
  }
  return {};
}

[[noreturn]] void SplitUntilStopped(const std::string& movie) {
  shell::InstallStopSignals();
  shell::SetSaveHook(SecondStopAtTheTwelfthPiece);
  shell::FakePort port;
  shell::Tool tool("bankcut", shell::kSmallProgramWorkSlots, port);
  RunSplit(movie, tool);
  std::_Exit(0);
}

// A termination request while a piece or the index is written: the run
// ends as stopped (not as failed) and the earlier cut's files are as they were.
std::string stopping_name;
shell::FileOutcome StopAtTheNamedFile(std::string_view temporary) {
  if (TemporaryOf(temporary, stopping_name)) raise(SIGTERM);
  return {};
}

TEST(RunSplit, AStopRequestDuringAWriteEndsTheRunAsStopped) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  for (const std::string name : {"mov01.BIN", "IDX00.DAT"}) {
    SCOPED_TRACE(name);
    shell::TestFolder folder;
    WriteEarlierCut(folder);
    const FolderContents before = ContentsOf(folder);
    stopping_name = name;
    EXPECT_EXIT(
        {
          shell::InstallStopSignals();
          shell::SetSaveHook(StopAtTheNamedFile);
          shell::FakePort port;
          shell::Tool tool("bankcut", shell::kSmallProgramWorkSlots, port);
          const bool stopped = RunSplit(folder / "mov.bin", tool) == shell::RunOutcome::kCancelled &&
                               port.messages.size() == 1 && port.LastText() == "中止しました" &&
                               port.messages[0].detail.Empty();
          std::_Exit(stopped ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_TRUE(ContentsOf(folder) == before);
  }
}

TEST(RunSplit, ASecondStopLeavesNoStagedPiece) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  shell::TestFolder folder;
  folder.Write("mov.bin", {});
  std::filesystem::resize_file(folder.path() / "mov.bin", format::kPieceBytes * 14 + 1);  // 15 pieces, read as zeros
  folder.Write("wav.bin", Stream(10, 4));
  folder.Write("IDX00.DAT", kIndex);
  EXPECT_EXIT(SplitUntilStopped(folder / "mov.bin"), ::testing::KilledBySignal(SIGINT), "");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"IDX00.DAT", "mov.bin", "wav.bin"}));
}
#endif

TEST(WriteStreamPieces, EmptyStreamWritesNothing) {
  shell::TestFolder folder;
  EXPECT_EQ(WriteStreamPieces(folder / "mov", nullptr, 0), "");
  EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
}  // namespace bankcut
