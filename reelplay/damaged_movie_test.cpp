// Damaged movies made from a small real one: each ends the run with one
// message naming the file and the fault, and nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "format/movie.h"
#include "format/movie_decoder.h"
#include "reelplay/movie_playback.h"
#include "reelplay/play_run.h"
#include "reelplay/test_movie.h"
#include "reelplay/video_file.h"
#include "shell/message_language.h"
#include "shell/test_language.h"
#include "shell/whole_file.h"

namespace reelplay {
namespace {

using testing::Bytes;

struct Files {
  Bytes stream, index;
  std::vector<format::FrameEntry> entries;
  const shell::TestFolder* folder = nullptr;
  bool whole_stream = true;  // write mov.bin (else the test wrote pieces)
  // The display page record k is drawn into: page 1 first, then by turns.
  int Page(size_t k) const { return k % 2 == 0 ? 1 : 0; }
  size_t Last() const { return entries.size() - 1; }
  size_t EndMarkBank() const { return stream.size() - 1; }  // the last byte of the last record
};

struct Damage {
  const char* what;
  std::function<void(Files&)> apply;
  std::vector<std::string> expected;  // parts of the message
};

std::string Kept(size_t k) { return "record of kept frame " + std::to_string(k); }

// The window's start in the index (bytes 1 and 2), and a new one with the
// margin (byte 0) that goes with it: the window moved, the index consistent.
int WindowStart(const Bytes& index) { return index[1] | (index[2] << 8); }
void MoveWindow(Bytes& index, int start) {
  index[0] = static_cast<uint8_t>((start % 128) / 8);
  index[1] = static_cast<uint8_t>(start & 0xFF);
  index[2] = static_cast<uint8_t>(start >> 8);
}

// The last record's end mark replaced by a long address command for line
// `line`, column 0 of its page, then `pixels`, then the end mark again.
void AddressAtTheEnd(Files& f, int line, const Bytes& pixels) {
  const int page = f.Page(f.Last());
  const int offset = line * 128;  // inside the page
  f.stream.resize(f.stream.size() - 3);
  f.stream.insert(f.stream.end(), {static_cast<uint8_t>(0xC0 | ((offset % 16384) / 256)), static_cast<uint8_t>(offset % 256),
                                   static_cast<uint8_t>(2 * page + offset / 16384)});
  if (!pixels.empty()) {
    f.stream.push_back(static_cast<uint8_t>(pixels.size() - 1));
    f.stream.insert(f.stream.end(), pixels.begin(), pixels.end());
  }
  f.stream.insert(f.stream.end(), {0xC0, 0x00, 0x04});
}

TEST(DamagedMovie, EndsWithOneMessageAndWritesNothing) {
  const shell::EnglishMessagesForTest english;  // the parts expected are the English texts
  // The small real movie everything is made from.
  shell::TestFolder source;
  testing::SeriesPlan plan;
  testing::WriteSeries(source, plan);
  ASSERT_EQ(testing::BuildMovie(source, plan), "");
  const Bytes stream = source.Read("mov.bin");
  const Bytes index = source.Read("IDX00.DAT");
  const size_t n = testing::IndexEntries(index).size();
  ASSERT_GE(n, 4u);
  const std::string last = Kept(n - 1);
  const int start = WindowStart(index);
  const int below_window = start / 128 + plan.height + 1;  // a line under the window, inside the page

  const Damage damages[] = {
      {"cut inside the last end mark", [](Files& f) { f.stream.pop_back(); },
       {"mov.bin", last, std::string(format::kRecordPastStream)}},
      {"the last end mark missing", [](Files& f) { f.stream.erase(f.stream.end() - 3, f.stream.end()); },
       {"mov.bin", last, std::string(format::kRecordMissingEndMark)}},
      {"cut before the last record", [](Files& f) { f.stream.resize(static_cast<size_t>(f.entries.back().position)); },
       {"IDX00.DAT", std::string(format::kIndexPositionBeyondStream)}},
      {"an address in the other page", [](Files& f) { f.stream[f.EndMarkBank()] = static_cast<uint8_t>(2 * (1 - f.Page(f.Last()))); },
       {"mov.bin", last, std::string(format::kAddressOutsidePage)}},
      {"an address going back", [](Files& f) { f.stream[f.EndMarkBank()] = static_cast<uint8_t>(2 * f.Page(f.Last())); },
       {"mov.bin", last, std::string(format::kAddressDecreasing)}},
      {"a record on the wrong page", [](Files& f) { f.stream[static_cast<size_t>(f.entries[1].position) + 33] ^= 1; },
       {"mov.bin", Kept(1), std::string(format::kRecordWrongPage)}},
      {"a copy band above the window", [](Files& f) { f.stream[static_cast<size_t>(f.entries.back().position) + 32] = 1; },
       {"mov.bin", last, std::string(format::kCopyBandOutsideWindow)}},
      {"a zero wait", [](Files& f) { f.index[5 + 5 * 2] = 0; }, {"IDX00.DAT", std::string(format::kIndexZeroWait)}},
      {"an entry fewer in the index",
       [](Files& f) { f.index.erase(f.index.end() - 10, f.index.end() - 5); },
       {"mov.bin", Kept(n - 2), std::string(format::kStreamLengthMismatch)}},
      {"a wrong movie piece count", [](Files& f) { f.index[3] = 2; }, {"IDX00.DAT", std::string(format::kIndexPieceCountMismatch)}},
      {"a margin that does not fit the start", [](Files& f) { f.index[0] ^= 1; },
       {"IDX00.DAT", std::string(format::kIndexMarginMismatch)}},
      {"an index of another length", [](Files& f) { f.index.push_back(0); }, {"IDX00.DAT", std::string(format::kIndexLengthNotEntries)}},
      {"an empty index", [](Files& f) { f.index.clear(); }, {"IDX00.DAT", std::string(format::kIndexTooShort)}},
      {"a piece too long",
       [](Files& f) {
         Bytes piece = f.stream;
         piece.resize(600000, 0);
         f.folder->Write("mov00.BIN", piece);
         f.whole_stream = false;
       },
       {"mov00.BIN", "600,000 bytes", "1 to 524,288"}},
      {"a piece missing",
       [](Files& f) {
         Bytes piece = f.stream;
         piece.resize(524288, 0);
         f.folder->Write("mov00.BIN", piece);
         f.index[3] = 2;
         f.whole_stream = false;
       },
       {"mov01.BIN", std::string(shell::kFileNotFound), "counts 2 mov pieces"}},
      {"joined pieces longer than the records",
       [](Files& f) {
         Bytes piece = f.stream;
         piece.push_back(0);
         f.folder->Write("mov00.BIN", piece);
         f.whole_stream = false;
       },
       {"mov00.BIN", last, std::string(format::kStreamLengthMismatch)}},
      {"sound pieces counted but missing", [](Files& f) { f.index[4] = 1; }, {"wav00.BIN", "counts 1 wav piece", "byte 4"}},
      // Damage the decoder draws as told: records and the index's window that disagree.
      {"a record writing below the window", [&](Files& f) { AddressAtTheEnd(f, below_window, {0x12, 0x34}); },
       {"mov.bin", last, std::string(kPixelsOutsideWindow)}},
      {"an address below the window", [&](Files& f) { AddressAtTheEnd(f, below_window, {}); },
       {"mov.bin", last, std::string(kAddressOutsideWindow)}},
      // (A window moved down or narrowed starts the first record after its first address.)
      {"the index's window moved a line down", [&](Files& f) { MoveWindow(f.index, start + 128); },
       {"mov.bin", Kept(0), std::string(format::kAddressDecreasing)}},
      {"the index's window narrowed by 16 pixels", [&](Files& f) { MoveWindow(f.index, start + 8); },
       {"mov.bin", Kept(0), std::string(format::kAddressDecreasing)}},
      {"the index's window moved two lines up", [&](Files& f) { MoveWindow(f.index, start - 256); },
       {"mov.bin", Kept(0), std::string(kWindowNotTheRecords)}},
      {"the index's window widened by 16 pixels", [&](Files& f) { MoveWindow(f.index, start - 8); },
       {"mov.bin", "record of kept frame", std::string(kAddressOutsideWindow)}},
      {"a copy count that is not the window's",
       [](Files& f) { f.stream[static_cast<size_t>(f.entries[0].position) + format::kCopyCountOffset] = 200; },
       {"mov.bin", Kept(0), std::string(kWindowNotTheRecords)}},
  };

  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    shell::TestFolder folder;
    Files f{stream, index, testing::IndexEntries(index), &folder};
    damage.apply(f);
    if (f.whole_stream) folder.Write("mov.bin", f.stream);
    folder.Write("IDX00.DAT", f.index);

    shell::FakePort port;
    shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
    PlaySettings settings;
    settings.movie = folder.path().string();
    settings.frames_folder = folder / "frames";
    settings.sheet_path = folder / "sheet.png";
    if (VideoOutputAvailable()) settings.video_path = folder / "movie.mp4";
    std::string report;
    EXPECT_EQ(RunPlay(settings, tool, report), shell::RunOutcome::kFailed);
    ASSERT_EQ(port.messages.size(), 1u);
    const std::string& message = port.messages[0].text;
    for (const std::string& part : damage.expected) EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
    // A user whose locale asks for English reads all of it in English.
    const std::string english = shell::InLanguage(message, shell::MessageLanguage::kEnglish);
    EXPECT_TRUE(shell::IsAscii(english)) << english;
    EXPECT_EQ(report, "");
    EXPECT_FALSE(folder.Has("frames"));
    EXPECT_FALSE(folder.Has("sheet.png"));
    EXPECT_FALSE(folder.Has("movie.mp4"));
    for (const std::string& name : folder.Entries()) EXPECT_EQ(name.find(".part"), std::string::npos) << name;

    // The report alone and the check against the series end on the same message.
    for (const bool check : {false, true}) {
      SCOPED_TRACE(check ? "--check" : "the report");
      shell::FakePort alone;
      shell::Tool plain(kProgramName, shell::kSmallProgramWorkSlots, alone);
      PlaySettings asked;
      asked.movie = folder.path().string();
      if (check) asked.check_series = source / "0000.s05";
      EXPECT_EQ(RunPlay(asked, plain, report), shell::RunOutcome::kFailed);
      EXPECT_EQ(alone.LastText(), message);
      EXPECT_EQ(report, "");
    }
  }
}

}  // namespace
}  // namespace reelplay
