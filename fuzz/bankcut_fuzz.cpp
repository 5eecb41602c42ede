// bankcut's split run over "mov.bin", "wav.bin" and "IDX00.DAT" written into a
// folder. A run with all three files (streams not empty, since loading an
// empty file without extra bytes is refused as a memory failure, and the
// index at least 5 bytes) must succeed: the pieces of each stream join to the stream, and the index keeps
// its length and every byte but the sound piece count. A failed run leaves
// the index as it was. No run leaves other files behind.
//
// Input: see ReadSplitInput in fuzz/input_layouts.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "bankcut/split_run.h"
#include "fuzz/input_layouts.h"
#include "fuzz/scratch_folder.h"
#include "shell/fake_port.h"
#include "shell/port.h"
#include "shell/work_memory.h"

namespace {

// These literals repeat names from format/names.h and format/pieces.h; they do not follow a change
// made there.
constexpr std::string_view kProgramName = "bankcut";
constexpr std::string_view kPrefix = "demo";
constexpr std::string_view kMovieName = "mov.bin";
constexpr std::string_view kMovieNameUpper = "MOV.BIN";
constexpr std::string_view kSoundName = "wav.bin";
constexpr std::string_view kSoundNameUpper = "WAV.BIN";
constexpr std::string_view kIndexName = "IDX00.DAT";
constexpr std::string_view kIndexNameLower = "idx00.dat";
constexpr std::string_view kMoviePieceStem = "mov";
constexpr std::string_view kSoundPieceStem = "wav";
constexpr std::string_view kPieceExtension = ".BIN";
// The index must reach far enough to hold the sound piece count, the one byte the split changes.
constexpr size_t kShortestIndex = format::kSoundPieceCountOffset + 1;

struct StoredNames {
  std::string movie, sound, index;
};

// The switch flips the letter case of each name against its usual form: the streams go to
// capitals, while the index, normally in capitals, goes to small letters.
StoredNames NamesOnDisk(const fuzz::SplitInput& input) {
  const std::string prefix(input.prefixed ? kPrefix : "");
  return {prefix + std::string(input.upper_case_names ? kMovieNameUpper : kMovieName),
          prefix + std::string(input.upper_case_names ? kSoundNameUpper : kSoundName),
          prefix + std::string(input.upper_case_names ? kIndexNameLower : kIndexName)};
}

// Appends zero bytes, so a stream can be far longer than the fuzz input that describes it. With 0
// units the bytes come back as they are.
fuzz::Bytes Padded(const fuzz::Bytes& bytes, int units) {
  fuzz::Bytes padded = bytes;
  padded.resize(bytes.size() + static_cast<size_t>(units) * fuzz::kPaddingUnit, 0);
  return padded;
}

// The prefix and stem follow the name typed into the field, not the name on disk: with "MOV.BIN"
// stored, the pieces are still expected as "mov00.BIN".
std::string PieceName(const fuzz::SplitInput& input, std::string_view stem, int k) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d", k);
  return std::string(input.prefixed ? kPrefix : "") + std::string(stem) + digits + std::string(kPieceExtension);
}

// The pieces of a stream join to the stream, and no piece follows the last.
void RequirePiecesJoinToStream(const fuzz::ScratchFolder& folder, const fuzz::SplitInput& input,
                               std::string_view stem, const fuzz::Bytes& stream, std::set<std::string>& expected) {
  // A stream of 524,288 bytes gives one full piece; one byte more gives a full piece and a piece
  // of 1 byte. That is why the last piece may be full but not empty.
  const int pieces = format::PieceCount(static_cast<int32_t>(stream.size()));
  fuzz::Bytes joined;
  for (int k = 0; k < pieces; ++k) {
    const std::string name = PieceName(input, stem, k);
    fuzz::Require(folder.Has(name), "every piece is written");
    const fuzz::Bytes piece = folder.Read(name);
    fuzz::Require(k + 1 == pieces ? !piece.empty() && piece.size() <= format::kPieceBytes
                                  : piece.size() == format::kPieceBytes,
                  "pieces of 512 KiB, the last one shorter or equal");
    joined.insert(joined.end(), piece.begin(), piece.end());
    // Only the names of pieces that belong to the stream are entered, so a surplus piece is caught
    // by the folder scan at the end of the run.
    expected.insert(name);
  }
  fuzz::Require(joined == stream, "the pieces join to the stream");
}

void RequireIndexCompleted(const fuzz::Bytes& before, const fuzz::Bytes& after, const fuzz::Bytes& sound) {
  // The length comes first because the loop below indexes `after` by the positions of `before`.
  fuzz::Require(after.size() == before.size(), "the index keeps its length");
  // The index stores the count in a single byte, so the expected value is cut to its low 8 bits.
  const auto count = static_cast<uint8_t>(format::PieceCount(static_cast<int32_t>(sound.size())) & 0xFF);
  for (size_t i = 0; i < before.size(); ++i) {
    const uint8_t wanted = i == static_cast<size_t>(format::kSoundPieceCountOffset) ? count : before[i];
    fuzz::Require(after[i] == wanted, "the index changes in the sound piece count alone");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::SplitInput input = fuzz::ReadSplitInput(data, size);
  const fuzz::Bytes movie = Padded(input.movie, input.movie_padding_units);
  const fuzz::Bytes sound = Padded(input.sound, input.sound_padding_units);
  const StoredNames stored = NamesOnDisk(input);
  const fuzz::ScratchFolder& folder = fuzz::Scratch();
  // The folder serves one input after another; files left from the previous one would otherwise be
  // taken for input or fail the final scan.
  folder.Empty();
  if (!input.movie_absent) folder.Write(stored.movie, movie);
  if (!input.sound_absent) folder.Write(stored.sound, sound);
  if (!input.index_absent) folder.Write(stored.index, input.index);

  // The field always gets the small-letter movie name, even when the stored files are in capitals,
  // so the split has to find them in any letter case.
  std::string field = folder.Prefix() + std::string(input.prefixed ? kPrefix : "") + std::string(kMovieName);
  // A trailing blank does not enter into `complete` below: the split must succeed with it just as
  // without.
  if (input.trailing_blank) field += ' ';
  shell::FakePort port;
  shell::Tool tool(kProgramName, shell::kSmallProgramWorkSlots, port);
  const shell::RunOutcome outcome = bankcut::RunSplit(field, tool);

  // This and the work memory check come before the outcome is looked at, so they hold for failed
  // runs as well.
  fuzz::Require(port.messages.size() == 1, "a run shows exactly one message");
  fuzz::Require(tool.work.count == 0, "a run gives back all its work memory");
  // A list of permitted names, not of files that must exist; an absent input may stand in it.
  std::set<std::string> expected = {stored.movie, stored.sound, stored.index};
  // Emptiness is judged after padding, so a stream with no bytes of its own counts as usable once
  // it has padding units.
  const bool complete = !input.movie_absent && !input.sound_absent && !input.index_absent && !movie.empty() &&
                        !sound.empty() && input.index.size() >= kShortestIndex;
  if (complete) {
    fuzz::Require(outcome == shell::RunOutcome::kSucceeded && port.LastText() == shell::kFinishedMessage,
                  "a folder with all three usable files is split");
    RequirePiecesJoinToStream(folder, input, kMoviePieceStem, movie, expected);
    RequirePiecesJoinToStream(folder, input, kSoundPieceStem, sound, expected);
    RequireIndexCompleted(input.index, folder.Read(stored.index), sound);
  } else {
    fuzz::Require(outcome == shell::RunOutcome::kFailed, "a folder without all three usable files fails");
    // Without a stored index there is nothing to compare, hence the condition.
    if (!input.index_absent) fuzz::Require(folder.Read(stored.index) == input.index, "a failed run keeps the index");
    // Pieces written before the failure may stay.
    for (int k = 0; k < format::kMaxPieces; ++k) {
      // How far a failed run got is not known here, so all 100 possible names of each stream are
      // permitted.
      expected.insert(PieceName(input, kMoviePieceStem, k));
      expected.insert(PieceName(input, kSoundPieceStem, k));
    }
  }
  for (const std::string& name : folder.Entries()) {
    fuzz::Require(expected.count(name) == 1, "no file but the inputs and the pieces");
  }
  return 0;
}
