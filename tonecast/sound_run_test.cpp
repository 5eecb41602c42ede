/*
 * Builds WAVE files in memory chunk by chunk and checks what the sound conversion run makes of
 * them. Wave joins the chunks, a fresh test folder takes the bytes, and Convert runs the
 * conversion on the path against a fake port, returning the outcome, the messages and the number
 * of work blocks still held. The tests compare these, and the folder's content, with tables of
 * cases. FindChunk is also called directly on such bytes, without a file. The two stop tests build
 * their own port and tool, since a stop has to be arranged before the run starts.
 */
#include "tonecast/sound_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "shell/fake_port.h"
#include "shell/stop_signals.h"
#include "shell/test_folder.h"
#include "shell/whole_file.h"
#include "tonecast/sound_stream.h"

namespace tonecast {
namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first; bits above the 16th are dropped, which Put32 relies on. 15,700 (0x3D54) becomes
// 54 3D.
void Put16(Bytes& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// Adds neither a length nor an end mark, so a chunk identifier must already be exactly four
// characters long.
void PutText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// A chunk as written into a fixture: its size field may lie about the body,
// and an odd body may be followed by a padding byte.
struct Chunk {
  std::string id;
  Bytes body;
  // Without a value Wave writes the body's true size; 1002 over a 2-byte body makes the header
  // promise 1,000 bytes that are not there.
  std::optional<uint32_t> size_field = std::nullopt;
  // Takes effect only when the body is odd, and the padding byte is not counted in the size field.
  bool pad = false;
};

// Gives the 16 bytes of a plain PCM format chunk, so a chunk that follows it directly in a Wave
// file starts at 12 + 8 + 16 = 36. The two derived fields follow from the arguments: 16-bit stereo
// at 15,700 gives 62,800 bytes a second and 4 bytes a frame.
Bytes FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes body;
  Put16(body, tag);
  Put16(body, channels);
  Put32(body, rate);
  Put32(body, rate * channels * bits / 8);
  Put16(body, static_cast<uint16_t>(channels * bits / 8));
  Put16(body, bits);
  return body;
}

// The defaults describe an accepted file, so a case states just what it changes. The order differs
// from FormatBody: the tag comes last here.
Chunk Fmt(uint16_t channels = 1, uint16_t bits = 8, uint32_t rate = 15700, uint16_t tag = 1) {
  return {"fmt ", FormatBody(tag, channels, rate, bits)};
}
// The extensible format's chunk: the PCM fields, the extension's 22 bytes,
// the subformat tag first in its GUID.
Chunk ExtensibleFmt(uint16_t channels, uint16_t bits, uint16_t subformat) {
  // The 16 common bytes come first, then 2 + 2 + 4 bytes, which puts the subformat at body offset
  // 24.
  Bytes body = FormatBody(0xFFFE, channels, 15700, bits);
  Put16(body, 22);
  Put16(body, bits);  // valid bits
  Put32(body, 0);     // channel mask
  Put16(body, subformat);
  // These 14 bytes complete the 16-byte GUID. The extension is then 2 + 4 + 16 = 22 bytes, as its
  // length field says, and the body 40.
  for (uint8_t b : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
    body.push_back(b);
  }
  return {"fmt ", body};
}
Chunk Data(Bytes samples) { return {"data", std::move(samples)}; }
// The empty third field leaves the size honest. The fill bytes match no identifier that the tests
// search for, so a walk that landed inside a filler would find nothing there.
Chunk Filler(std::string id, size_t size, bool pad = false) { return {std::move(id), Bytes(size, 0x5A), {}, pad}; }

// "RIFF", its size, "WAVE", then the chunks in order.
Bytes Wave(const std::vector<Chunk>& chunks) {
  Bytes file;
  PutText(file, "RIFF");
  // Holds the place of the size, which is known only once the chunks have been appended.
  Put32(file, 0);
  PutText(file, "WAVE");
  for (const Chunk& c : chunks) {
    PutText(file, c.id);
    Put32(file, c.size_field.value_or(static_cast<uint32_t>(c.body.size())));
    file.insert(file.end(), c.body.begin(), c.body.end());
    if (c.pad && c.body.size() % 2 == 1) file.push_back(0);
  }
  // The RIFF size leaves out the first 8 bytes: a file of 50 bytes gets 42.
  const uint32_t riff_size = static_cast<uint32_t>(file.size() - 8);
  for (int i = 0; i < 4; ++i) file[4 + i] = static_cast<uint8_t>(riff_size >> (8 * i));
  return file;
}

// Works on its own copy and leaves the sizes in the headers as they were, so a shortened file
// still claims its former length.
Bytes Cut(Bytes file, size_t length) {
  file.resize(length);
  return file;
}

// What remains of a run after its port and tool are gone. A blocks_left of 0 means the run gave
// back the work blocks it took.
struct Outcome {
  shell::RunOutcome outcome;
  std::vector<shell::FakePort::Message> messages;
  int32_t blocks_left;
};

// Each call gets a new port and tool, so messages and block counts never mix between cases.
// largest_grant has to be set before the run, because it limits the blocks the run can obtain.
Outcome Convert(std::string_view field, int64_t largest_grant = INT32_MAX) {
  shell::FakePort port;
  shell::Tool tool("tonecast", shell::kSmallProgramWorkSlots, port);
  tool.work.largest_grant = largest_grant;
  shell::RunOutcome outcome = RunSoundConversion(field, tool);
  return {outcome, port.messages, tool.work.count};
}

// Differs from the stream of each successful case, so a file left alone can be told from one
// written anew.
const Bytes kOldStream = {0xEE, 0xEE, 0xEE};

// An empty message selects the success checks; in a failing case the stream field is not looked
// at.
struct FileCase {
  const char* name;
  Bytes file;
  std::string_view message;  // "" for success
  Bytes stream = {};         // "wav.bin" after a successful run
};

// Several cases sit right beside a limit. A chunk size of 0xFFFFFFF8 plus 8 is 0 in 32 bits, so a
// 32-bit walk would stay on the same header. The rate 81,236 is 65,536 + 15,700, so its low 16
// bits alone would pass. The padded 7-byte LIST moves "data" to byte 52, while the walk steps from
// 36 to 51. A file cut to 40 bytes keeps the "data" identifier but loses its size field.
std::vector<FileCase> FileCases() {
  // The LIST header stands at byte 36, so the next header is at 36 + 8 + 979 = 1,023, the last
  // start inside the window. One more filler byte moves it to 1,024, just outside.
  std::vector<uint8_t> pushed_to_1023 = Wave({Fmt(), Filler("LIST", 979), Data({10})});
  std::vector<uint8_t> pushed_to_1024 = Wave({Fmt(), Filler("LIST", 980), Data({10})});
  // 8-bit mono bytes come out unchanged. For 16-bit mono, E8 03 is 1,000: widened to 2,000,
  // halved, plus 32,896 is 33,896, and shifted right by 8 gives 132. For 8-bit stereo, 200 and 100
  // give 44 × 256 = 11,264 and then 150. Ten bytes of 16-bit stereo hold two 4-byte frames; the
  // last two bytes are ignored.
  return {
      {"canonical 8-bit mono", Wave({Fmt(1, 8), Data({0, 128, 255, 7})}), "", {0, 128, 255, 7}},
      {"16-bit mono", Wave({Fmt(1, 16), Data({0xE8, 0x03, 0x00, 0x80, 0xFF, 0x7F})}), "", {132, 0, 255}},
      {"8-bit stereo", Wave({Fmt(2, 8), Data({200, 100, 0, 1})}), "", {150, 1}},
      {"16-bit stereo, D = 10 gives 2 frames", Wave({Fmt(2, 16), Data({0xE8, 0x03, 0xE8, 0x03, 0x18, 0xFC, 0x18,
                                                                        0xFC, 0x44, 0x44})}),
       "", {132, 124}},
      {"chunks before, between and after", Wave({Filler("JUNK", 20), Fmt(), Filler("LIST", 30), Data({1, 2}),
                                                 Filler("LIST", 10)}),
       "", {1, 2}},
      {"odd data size followed by its padding byte", Wave({Fmt(), {"data", {4, 5, 6}, {}, true}}), "", {4, 5, 6}},
      {"odd chunk without padding is stepped over", Wave({Fmt(), Filler("LIST", 7), Data({3})}), "", {3}},
      {"data header at byte 1,023", pushed_to_1023, "", {10}},
      {"data header at byte 1,024", pushed_to_1024, kCannotHandle},
      {"LIST of 2,000 bytes before data", Wave({Fmt(), Filler("LIST", 2000), Data({1})}), kCannotHandle},
      {"odd chunk followed by a padding byte", Wave({Fmt(), Filler("LIST", 7, true), Data({3})}), kCannotHandle},
      {"data before fmt", Wave({Data({1, 2}), Fmt()}), kCannotHandle},
      {"a chunk size that would wrap a 32-bit walk", Wave({Fmt(), {"LIST", Bytes(8, 0), 0xFFFFFFF8u}, Data({1})}),
       kCannotHandle},
      {"24-bit", Wave({Fmt(1, 24), Data({1, 2, 3})}), kCannotHandle},
      {"4 channels", Wave({Fmt(4, 8), Data({1, 2, 3, 4})}), kCannotHandle},
      {"format tag 3", Wave({Fmt(1, 16, 15700, 3), Data({1, 2})}), kCannotHandle},
      {"no WAVE mark", [] { Bytes f = Wave({Fmt(), Data({1})}); f[8] = 'X'; return f; }(), kCannotHandle},
      {"15 bytes", Cut(Wave({Fmt(), Data({1})}), 15), kCannotHandle},
      {"empty file", {}, kCannotHandle},
      {"rate 16,000", Wave({Fmt(1, 8, 16000), Data({1, 2})}), kRateNot15700},
      {"rate 81,236", Wave({Fmt(1, 8, 81236), Data({1, 2})}), kRateNot15700},
      {"data 1,000 bytes longer than the file", Wave({Fmt(), {"data", {1, 2}, 1002}}), kBadDataLength},
      {"data 1 byte longer than the file", Wave({Fmt(), {"data", {1, 2}, 3}}), kBadDataLength},
      {"length is checked before rate", Wave({Fmt(1, 8, 16000), {"data", {1, 2}, 1002}}), kBadDataLength},
      {"data header cut off by the end", Cut(Wave({Fmt(), Data({1})}), 40), kBadDataLength},
      {"D = 0", Wave({Fmt(), Data({})}), shell::kNoMemory},
      {"one byte of 16-bit data", Wave({Fmt(1, 16), Data({1})}), shell::kNoMemory},
  };
}

TEST(RunSoundConversion, ChunkWalkChecksAndConversion) {
  for (const FileCase& c : FileCases()) {
    SCOPED_TRACE(c.name);
    shell::TestFolder folder;
    folder.Write("in.wav", c.file);
    // An earlier result is in place before each run, so success must replace it and failure must
    // leave it alone.
    folder.Write("wav.bin", kOldStream);
    Outcome got = Convert(folder / "in.wav");
    // Stops the test here when there is no message, since the lines below index the first one.
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0].icon, shell::MessageIcon::kNone);
    EXPECT_EQ(got.blocks_left, 0);
    if (c.message.empty()) {
      EXPECT_EQ(got.messages[0].text, shell::kFinishedMessage);
      EXPECT_EQ(got.outcome, shell::RunOutcome::kSucceeded);
      EXPECT_EQ(folder.Read("wav.bin"), c.stream);
    } else {
      EXPECT_EQ(got.messages[0].text, c.message);
      EXPECT_EQ(got.outcome, shell::RunOutcome::kFailed);
      EXPECT_EQ(folder.Read("wav.bin"), kOldStream);  // left as it was
    }
    // Compares the whole list of names, so a temporary file left behind would fail the case too.
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"in.wav", "wav.bin"}));
  }
}

TEST(RunSoundConversion, TenSecondsOfAnyFormGive157000Samples) {
  const std::pair<uint16_t, uint16_t> forms[] = {{1, 8}, {1, 16}, {2, 8}, {2, 16}};
  for (auto [channels, bits] : forms) {
    shell::TestFolder folder;
    // The input length varies with the form, from 157,000 bytes for 8-bit mono to 628,000 for
    // 16-bit stereo, yet the output stays at one byte a frame.
    folder.Write("ten.wav", Wave({Fmt(channels, bits), Data(Bytes(157000 * channels * bits / 8, 0x80))}));
    Outcome got = Convert(folder / "ten.wav");
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0].text, shell::kFinishedMessage);
    EXPECT_EQ(folder.Read("wav.bin").size(), 157000u) << channels << " ch " << bits << " bit";
  }
}

TEST(FindChunk, CanonicalHeaderOffsets) {
  Bytes file = Wave({Fmt(1, 16), Data(Bytes(6, 0))});
  ASSERT_EQ(file.size(), 50u);  // 44-byte header
  // Gives the walk the same zero bytes behind the file that the run has.
  file.resize(file.size() + kZeroBytesBehindFile, 0);
  EXPECT_EQ(FindChunk(file, 12, 50, "fmt "), 12);
  EXPECT_EQ(FindChunk(file, 12 + 8 + 16, 50, "data"), 36);
  EXPECT_EQ(FindChunk(file, 12, 50, "data"), 36);          // steps over fmt
  // The "data" header starts at 36, so a window end of 36 excludes it and 37 admits it, although
  // the header itself reaches to byte 44.
  EXPECT_EQ(FindChunk(file, 12, 36, "data"), std::nullopt);  // only the start is bounded
  EXPECT_EQ(FindChunk(file, 12, 37, "data"), 36);
  EXPECT_EQ(FindChunk(file, 12, 50, "LIST"), std::nullopt);
}

TEST(FindChunk, StaysInsideTheBlockItIsGiven) {
  // Without the zero bytes behind it, a window that reaches the end of the
  // block must not let the walk read a header that does not fit.
  Bytes file = Wave({Fmt(), Data({1})});
  // The file is 45 bytes long. From "data" the walk steps to 36 + 8 + 1 = 45, the end of the
  // block, and has to stop there although the window reaches to 1,024.
  EXPECT_EQ(FindChunk(file, 12, 1024, "LIST"), std::nullopt);
  EXPECT_EQ(FindChunk(file, 12, 1024, "data"), 36);
}

TEST(RunSoundConversion, NameTest) {
  struct Case {
    std::string field_name;  // inside the test folder, "" = the empty field
    bool accepted;
  } cases[] = {
      {"voice.WAV", true},    {"plain.wav  \t", true},  // trailing blanks are not part of the name
      {"voice.wave", false},  {"voice", false},         {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.field_name + "'");
    shell::TestFolder folder;
    // The four files exist and hold a valid WAVE, so a refusal can come only from the name.
    folder.Write("voice.WAV", Wave({Fmt(), Data({9})}));
    folder.Write("plain.wav", Wave({Fmt(), Data({9})}));
    folder.Write("voice.wave", Wave({Fmt(), Data({9})}));
    folder.Write("voice", Wave({Fmt(), Data({9})}));
    // The empty field is passed as it is, not joined to the folder, so the run really receives an
    // empty string.
    Outcome got = Convert(c.field_name.empty() ? std::string() : folder / c.field_name);
    ASSERT_EQ(got.messages.size(), 1u);
    if (c.accepted) {
      EXPECT_EQ(got.messages[0].text, shell::kFinishedMessage);
      EXPECT_EQ(got.messages[0].icon, shell::MessageIcon::kNone);
      EXPECT_EQ(folder.Read("wav.bin"), Bytes{9});
    } else {
      EXPECT_EQ(got.messages[0].text, kNotWaveName);
      EXPECT_EQ(got.messages[0].icon, shell::MessageIcon::kWarning);
      // A name turned down ends as kRefused with a warning icon; a file that proves unusable ends
      // as kFailed without an icon.
      EXPECT_EQ(got.outcome, shell::RunOutcome::kRefused);
      EXPECT_FALSE(folder.Has("wav.bin"));
    }
  }
}

// Every refusal names the file it concerns and says why in words.
TEST(RunSoundConversion, FailuresNameTheFileAndTheReason) {
  const std::string kFfmpeg = ": ffmpeg writes one with -ac 1 -ar 15700 -c:a pcm_s16le";
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // At 64 bytes the file is past the length at which "too short" is reported, so its first bytes
  // decide the reason.
  png.resize(64, 0);
  struct Case {
    const char* what;
    std::optional<Bytes> file;  // none: no in.wav
    std::string_view message;
    std::string reason;
    std::string file_named = "in.wav";  // the file the detail names
  };
  // The file cut short has 44 header bytes and 36 of its 100 sample bytes. The extensible case
  // built with Fmt has a 16-byte body, so the subformat at offset 24 would lie in the next chunk
  // and must not be read.
  const Case cases[] = {
      {"a WAVE file cut short", Cut(Wave({Fmt(), Data(Bytes(100, 1))}), 80), kBadDataLength,
       "the file is 80 bytes; its data chunk says 100 bytes of samples follow byte 44"},
      {"24-bit", Wave({Fmt(1, 24), Data({1, 2, 3})}), kCannotHandle, "24 bits per sample; 8 or 16 needed" + kFfmpeg},
      {"4 channels", Wave({Fmt(4, 8), Data({1, 2, 3, 4})}), kCannotHandle, "4 channels; 1 or 2 needed" + kFfmpeg},
      {"floating point", Wave({Fmt(1, 32, 15700, 3), Data({1, 2, 3, 4})}), kCannotHandle,
       "format 3 (floating point); PCM (1) needed" + kFfmpeg},
      // ffmpeg's 24-bit, float and many-channel files: the real format from
      // the extensible header's subformat.
      {"extensible 24-bit", Wave({ExtensibleFmt(2, 24, 1), Data({1, 2, 3, 4, 5, 6})}), kCannotHandle,
       "format 65534 (extensible: 24 bits per sample, 2 channels); PCM (1) needed" + kFfmpeg},
      {"extensible float", Wave({ExtensibleFmt(1, 32, 3), Data({1, 2, 3, 4})}), kCannotHandle,
       "format 65534 (extensible: 32-bit float, 1 channel); PCM (1) needed" + kFfmpeg},
      {"extensible 6 channels", Wave({ExtensibleFmt(6, 16, 1), Data(Bytes(12, 1))}), kCannotHandle,
       "format 65534 (extensible: 16 bits per sample, 6 channels); PCM (1) needed" + kFfmpeg},
      // A chunk whose size stops before the subformat: only its tag is told.
      {"extensible without its extension", Wave({Fmt(2, 24, 15700, 0xFFFE), Data({1, 2, 3, 4, 5, 6})}),
       kCannotHandle, "format 65534 (extensible); PCM (1) needed" + kFfmpeg},
      {"a PNG picture named .wav", png, kCannotHandle, "not a WAVE file (starts with 89 50 4E 47: a PNG picture?)"},
      {"15 bytes", Cut(Wave({Fmt(), Data({1})}), 15), kCannotHandle, "the file is 15 bytes; too short for a WAVE file"},
      {"no fmt chunk", Wave({Data({1, 2})}), kCannotHandle, "no \"fmt \" chunk within its first 1,024 bytes"},
      {"44,100 samples a second", Wave({Fmt(1, 8, 44100), Data({1, 2})}), kRateNot15700,
       "44,100 samples a second; 15,700 needed" + kFfmpeg},
      {"no samples", Wave({Fmt(), Data({})}), shell::kNoMemory, "the data chunk holds no whole sample frame"},
      {"a missing file", std::nullopt, shell::kFileNotFound, "no such file"},
      {"wav.bin is a folder", Wave({Fmt(), Data({1})}), shell::kCannotCreateFile, "it is a folder", "wav.bin"},
  };
  for (const Case& c : cases) {
    shell::TestFolder folder;
    if (c.file) folder.Write("in.wav", *c.file);
    // The expected message also selects the setup: a folder named "wav.bin" blocks the output.
    if (c.message == shell::kCannotCreateFile) std::filesystem::create_directory(folder.path() / "wav.bin");
    Outcome got = Convert(folder / "in.wav");
    EXPECT_EQ(got.outcome, shell::RunOutcome::kFailed) << c.what;
    ASSERT_EQ(got.messages.size(), 1u) << c.what;
    EXPECT_EQ(got.messages[0].text, c.message) << c.what;
    EXPECT_EQ(got.messages[0].detail.file, folder / c.file_named) << c.what;
    EXPECT_EQ(got.messages[0].detail.reason, c.reason) << c.what;
  }
}

TEST(RunSoundConversion, LoaderAndMemoryMessages) {
  shell::TestFolder folder;
  folder.Write("in.wav", Wave({Fmt(), Data(Bytes(4000, 1))}));  // block 4,044 + 4,096 bytes
  // Loading needs one block of 8,140 bytes. A limit of 8,000 refuses that one; 10,000 lets it
  // through and refuses the 4,000 × 4 bytes for the wide samples.
  struct Case {
    std::string path;
    int64_t largest_grant;
    std::string_view message;
  } cases[] = {
      {folder / "missing.wav", INT32_MAX, shell::kFileNotFound},
      {folder / "nofolder/in.wav", INT32_MAX, shell::kCannotOpenFile},
      {folder / "in.wav", 8000, shell::kNoMemory},   // the file itself
      {folder / "in.wav", 10000, shell::kNoMemory},  // the 16,000-byte WideSample block
  };
  for (const Case& c : cases) {
    Outcome got = Convert(c.path, c.largest_grant);
    ASSERT_EQ(got.messages.size(), 1u);
    EXPECT_EQ(got.messages[0].text, c.message) << c.path << " " << c.largest_grant;
    EXPECT_EQ(got.messages[0].icon, shell::MessageIcon::kNone);
    // Matters most for the last case, where the file's block is already held when the second
    // request fails.
    EXPECT_EQ(got.blocks_left, 0);
    EXPECT_FALSE(folder.Has("wav.bin"));
  }
}

TEST(RunSoundConversion, BareFileNameConvertsButWritesNothing) {
  shell::TestFolder folder;
  folder.Write("voice.wav", Wave({Fmt(), Data({1, 2})}));
  Outcome got;
  {
    // Makes the bare name resolve to the file in the test folder, so reading succeeds and the run
    // fails only at the output path.
    shell::CurrentFolder inside(folder.path());
    got = Convert("voice.wav");
  }
  ASSERT_EQ(got.messages.size(), 1u);
  EXPECT_EQ(got.messages[0].text, kBadFileName);
  EXPECT_EQ(got.messages[0].detail.file, "voice.wav");
  EXPECT_EQ(got.messages[0].detail.reason, "the name has no folder; ./ names the current one");
  EXPECT_EQ(got.messages[0].icon, shell::MessageIcon::kNone);
  // kFailed, not kRefused: the name passes the name test, and WriteSoundStream is what rejects it
  // for lack of a folder.
  EXPECT_EQ(got.outcome, shell::RunOutcome::kFailed);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"voice.wav"});
}

TEST(RunSoundConversion, UnwritableOutputIsReported) {
  shell::TestFolder folder;
  folder.Write("in.wav", Wave({Fmt(), Data({1})}));
  std::filesystem::create_directory(folder.path() / "wav.bin");
  Outcome got = Convert(folder / "in.wav");
  ASSERT_EQ(got.messages.size(), 1u);
  EXPECT_EQ(got.messages[0].text, shell::kCannotCreateFile);
  EXPECT_EQ(got.blocks_left, 0);
}

// A stop asked for while the file is read and converted: "wav.bin" is not written.
TEST(RunSoundConversion, AStopBeforeTheWriteWritesNothing) {
  shell::TestFolder folder;
  folder.Write("in.wav", Wave({Fmt(), Data({1, 2, 3})}));
  shell::FakePort port;
  // Answers yes from the first time it is asked.
  port.stop_requested = [] { return true; };
  shell::Tool tool("tonecast", shell::kSmallProgramWorkSlots, port);
  EXPECT_EQ(RunSoundConversion(folder / "in.wav", tool), shell::RunOutcome::kCancelled);
  EXPECT_EQ(port.LastText(), "中止しました");
  EXPECT_EQ(tool.work.count, 0);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"in.wav"});
}

#ifndef _WIN32  // the requests are POSIX signals here (the Windows handler is tested on its own)
// raise returns after the handler has run, so the request is already made when the writer
// continues. The handler must be installed first, as SIGTERM would otherwise end the process.
shell::FileOutcome StopDuringTheWrite(std::string_view) {
  raise(SIGTERM);
  return {};
}

// A termination request while wav.bin is written: the write is dropped and
// the run ends as stopped, not as failed.
TEST(RunSoundConversion, AStopRequestDuringTheWriteEndsTheRunAsStopped) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this test's folder
  shell::TestFolder folder;
  folder.Write("in.wav", Wave({Fmt(), Data({1, 2, 3})}));
  // Runs in a child process because signal handlers belong to the whole process and end with it.
  // Code 3 means that each condition held, 4 that one did not. _Exit skips destructors, so the
  // child does not clean up the folder that the parent still inspects.
  EXPECT_EXIT(
      {
        shell::InstallStopSignals();
        shell::SetSaveHook(StopDuringTheWrite);
        shell::FakePort port;
        shell::Tool tool("tonecast", shell::kSmallProgramWorkSlots, port);
        const bool stopped = RunSoundConversion(folder / "in.wav", tool) == shell::RunOutcome::kCancelled &&
                             port.messages.size() == 1 && port.LastText() == "中止しました" &&
                             port.messages[0].detail.Empty();
        std::_Exit(stopped ? 3 : 4);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"in.wav"});
}
#endif

}  // namespace
}  // namespace tonecast
