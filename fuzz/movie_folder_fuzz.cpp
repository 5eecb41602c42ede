// A finished movie's folder as reelplay reads it: the index, the streams
// whole and as pieces, the names in any letter case, found from the folder or
// from any file of it (LocateMovie, LoadMovieFiles), then played back
// (PlayMovie), checked against S05 images (SeriesCheck) and run as the
// command line runs it (RunPlay: the report and the check).
//
// Promises checked:
// - the folder is read when and only when its files make a movie as
//   reelplay/movie_files.h describes it: the pieces are used when the index
//   counts them and the first is there, all of them present and of the right
//   sizes; else the whole stream; the sound's piece count fits a whole
//   wav.bin; an accepted stream holds exactly the bytes of its files, joined
//   in number order, named as the file system spells them;
// - a refusal names a file of the folder;
// - playback: kept frames in index order, each shown later than the one
//   before, source frame f shown at tick 2 (f + 1) or one tick before;
//   windows of the index's size;
// - a check against images made from the movie's own windows finds no
//   difference; with one pixel changed it finds that frame and that pixel;
// - the run shows exactly one message, fails whenever the folder cannot be
//   read or played or a checked image differs, and reports on success.
//
// Input: see ReadMovieFolderInput in fuzz/input_layouts.h.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "bankcut/split_run.h"
#include "fuzz/input_layouts.h"
#include "fuzz/scratch_folder.h"
#include "format/movie.h"
#include "reelpack/pacing.h"
#include "reelplay/movie_files.h"
#include "reelplay/movie_playback.h"
#include "reelplay/play_run.h"
#include "reelplay/screen_picture.h"
#include "reelplay/series_check.h"
#include "shell/fake_port.h"
#include "shell/text.h"

namespace {

using fuzz::Bytes;

constexpr std::string_view kPrefix = "demo";
constexpr std::string_view kIndexName = "IDX00.DAT";
constexpr std::string_view kMovieName = "mov.bin";
constexpr std::string_view kSoundName = "wav.bin";
constexpr std::string_view kMoviePieceStem = "mov";
constexpr std::string_view kSoundPieceStem = "wav";
constexpr std::string_view kMovieFolder = "movie";
constexpr std::string_view kSeriesFolder = "series";
constexpr int64_t kFirstFolderTime = 1'000'000'000;  // seconds since 1970: 2001
constexpr size_t kShortestIndex = format::kIndexHeaderBytes + format::kFrameEntryBytes;
constexpr int64_t kMostIndexBytes = format::kIndexBufferBytes;
constexpr int kMostCheckedFrames = 32;  // more kept frames than this are not checked against images
// Which letter-case pattern of the input a name follows.
enum NameKind { kIndexKind = 0, kMovieKind, kSoundKind, kMoviePieceKind, kSoundPieceKind };

// Letter i of the name in upper case when bit i mod 8 of the pattern is set.
std::string InLetterCase(std::string_view name, uint8_t pattern) {
  std::string cased(name);
  for (size_t i = 0; i < cased.size(); ++i) {
    const auto c = static_cast<unsigned char>(cased[i]);
    cased[i] = static_cast<char>(fuzz::HasBit(pattern, static_cast<int>(i % 8)) ? std::toupper(c) : std::tolower(c));
  }
  return cased;
}

// One stream as written into the folder.
struct WrittenStream {
  bool whole = false;                       // the whole file is there
  Bytes whole_bytes;
  std::vector<std::optional<Bytes>> pieces; // piece k's bytes, none when missing
  std::string whole_name;                   // as on disk
  std::vector<std::string> piece_names;     // as on disk
};

// The stream cut into `count` pieces as bankcut cuts it, zeros added behind
// it so that every piece but the last is full; then the damage.
std::vector<std::optional<Bytes>> CutIntoPieces(const Bytes& stream, const fuzz::PieceSet& set) {
  std::vector<std::optional<Bytes>> pieces;
  if (set.count == 0) return pieces;
  Bytes padded = stream;
  const size_t shortest = static_cast<size_t>(set.count - 1) * format::kPieceBytes + 1;
  if (padded.size() < shortest) padded.resize(shortest, 0);
  for (int k = 0; k < set.count; ++k) {
    const size_t from = static_cast<size_t>(k) * format::kPieceBytes;
    const size_t to = k + 1 == set.count ? padded.size() : from + format::kPieceBytes;
    pieces.emplace_back(Bytes(padded.begin() + static_cast<std::ptrdiff_t>(from), padded.begin() + static_cast<std::ptrdiff_t>(to)));
  }
  std::optional<Bytes>& damaged = pieces[static_cast<size_t>(set.damaged % set.count)];
  switch (set.damage) {
    case fuzz::PieceDamage::kNone: break;
    case fuzz::PieceDamage::kMissing: damaged.reset(); break;
    case fuzz::PieceDamage::kShort: damaged->pop_back(); break;
    case fuzz::PieceDamage::kLong: damaged->push_back(0); break;
  }
  return pieces;
}

WrittenStream WriteStream(const fuzz::ScratchFolder& folder, const std::string& run, const fuzz::MovieFolderInput& input,
                          bool whole, const Bytes& bytes, const fuzz::PieceSet& set, std::string_view whole_name,
                          std::string_view stem, uint8_t whole_case, uint8_t piece_case) {
  const std::string prefix(input.prefixed ? kPrefix : "");
  WrittenStream written;
  written.whole = whole;
  written.whole_name = InLetterCase(prefix + std::string(whole_name), whole_case);
  if (whole) {
    written.whole_bytes = bytes;
    folder.Write(run + written.whole_name, bytes);
  }
  written.pieces = CutIntoPieces(bytes, set);
  for (size_t k = 0; k < written.pieces.size(); ++k) {
    written.piece_names.push_back(InLetterCase(format::PieceName(prefix + std::string(stem), static_cast<int32_t>(k)), piece_case));
    if (written.pieces[k]) folder.Write(run + written.piece_names.back(), *written.pieces[k]);
  }
  return written;
}

// What reading a stream must give.
struct ExpectedStream {
  bool fails = false;
  bool present = false;
  bool from_pieces = false;
  Bytes bytes;
  std::vector<std::string> names;
};

bool PieceFits(const std::optional<Bytes>& piece, bool last) {
  if (!piece) return false;
  return last ? !piece->empty() && piece->size() <= format::kPieceBytes : piece->size() == format::kPieceBytes;
}

// The pieces when the index counts them and the first is there, else the
// whole stream, else nothing: a movie stream must be there, a counted piece
// that is missing or of the wrong size fails, and so does a sound piece
// count that does not fit wav.bin.
ExpectedStream Expect(const WrittenStream& written, int counted, bool found, bool is_sound) {
  ExpectedStream expected;
  const bool whole = found && written.whole;
  const bool first_piece = found && !written.pieces.empty() && written.pieces.front().has_value();
  if (counted > 0 && (first_piece || !whole)) {
    for (int k = 0; k < counted; ++k) {
      if (!found || static_cast<size_t>(k) >= written.pieces.size() || !PieceFits(written.pieces[static_cast<size_t>(k)], k + 1 == counted)) {
        expected.fails = true;
        return expected;
      }
      const Bytes& piece = *written.pieces[static_cast<size_t>(k)];
      expected.bytes.insert(expected.bytes.end(), piece.begin(), piece.end());
      expected.names.push_back(written.piece_names[static_cast<size_t>(k)]);
    }
    expected.present = true;
    expected.from_pieces = true;
    return expected;
  }
  if (whole) {
    const int made = static_cast<int>(format::PieceCount(static_cast<int32_t>(written.whole_bytes.size())) & 0xFF);
    if (is_sound && counted != 0 && counted != made) {
      expected.fails = true;
      return expected;
    }
    expected.present = true;
    expected.bytes = written.whole_bytes;
    expected.names.push_back(written.whole_name);
    return expected;
  }
  expected.fails = !is_sound;
  return expected;
}

void RequireStreamAsExpected(const reelplay::StreamFiles& got, const ExpectedStream& expected, const std::string& run_path) {
  fuzz::Require(got.present == expected.present, "a stream is there when its files are");
  if (!expected.present) return;
  fuzz::Require(got.from_pieces == expected.from_pieces, "the pieces are read when the index counts them and the first is there");
  fuzz::Require(got.bytes == expected.bytes, "a stream holds the bytes of its files joined in number order");
  fuzz::Require(got.paths.size() == expected.names.size(), "a stream names each of its files");
  for (size_t k = 0; k < got.paths.size(); ++k) {
    fuzz::Require(got.paths[k] == run_path + expected.names[k], "a stream's files are named as the file system spells them");
  }
}

std::string ArgumentOf(const fuzz::MovieFolderInput& input, const std::string& run_path) {
  const std::string prefix(input.prefixed ? kPrefix : "");
  std::string argument;
  switch (input.argument) {
    case fuzz::MovieArgument::kFolder: argument = run_path; break;
    case fuzz::MovieArgument::kMovieFile: argument = run_path + prefix + std::string(kMovieName); break;
    case fuzz::MovieArgument::kIndexFile: argument = run_path + prefix + std::string(kIndexName); break;
    case fuzz::MovieArgument::kFirstSoundPiece: argument = run_path + format::PieceName(prefix + std::string(kSoundPieceStem), 0); break;
  }
  if (input.trailing_blank) argument += ' ';
  return argument;
}

// A kept frame's window and palette, as the check's source image holds them.
struct SeenFrame {
  int64_t source_frame = 0;
  Bytes window;
  Bytes palette;
};

struct Played {
  std::string message;
  reelplay::PlayedMovie movie;
  std::vector<SeenFrame> frames;  // up to kMostCheckedFrames + 1
};

Played PlayAndWatch(const reelplay::MovieFiles& files) {
  Played played;
  int64_t last_tick = 0;
  int next_entry = 0;
  played.message = reelplay::PlayMovie(files, played.movie, [&](const reelplay::KeptFrame& kept,
                                                                const format::DecodedFrame& decoded,
                                                                const uint8_t* page) {
    fuzz::Require(page != nullptr, "a drawn frame has its page");
    fuzz::Require(kept.entry == next_entry++, "kept frames in index order");
    fuzz::Require(kept.wait == decoded.wait && kept.wait >= 1, "a wait of a tick or more");
    fuzz::Require(kept.shown_tick == last_tick + kept.wait, "each frame shown its wait after the one before");
    last_tick = kept.shown_tick;
    const int64_t due = format::kTicksPerFrame * (kept.source_frame + 1);
    fuzz::Require(kept.shown_tick == due || kept.shown_tick == due - 1, "source frame f shown at tick 2 (f + 1) or one before");
    fuzz::Require(decoded.window.size() == static_cast<size_t>(played.movie.window.row_bytes) * played.movie.window.height,
                  "a window of the index's size");
    if (played.frames.size() <= static_cast<size_t>(kMostCheckedFrames)) {
      played.frames.push_back({kept.source_frame, decoded.window, Bytes(decoded.palette.begin(), decoded.palette.end())});
    }
    return std::string();
  });
  if (played.message.empty()) {
    fuzz::Require(played.movie.frames.size() == played.movie.index.entries.size(), "every entry of a played movie is a kept frame");
    if (!played.movie.frames.empty()) {
      fuzz::Require(played.movie.end_tick > played.movie.frames.back().shown_tick, "the picture ends after its last frame is shown");
    }
  }
  return played;
}

// An S05 image holding the window at its top left under the palette.
Bytes SourceImage(const SeenFrame& frame, int row_bytes, int height) {
  Bytes s05(static_cast<size_t>(format::kS05FileSize), 0);
  for (int y = 0; y < height; ++y) {
    std::copy_n(frame.window.begin() + static_cast<std::ptrdiff_t>(y) * row_bytes, row_bytes,
                s05.begin() + format::kS05PixelOffset + static_cast<std::ptrdiff_t>(y) * format::kScreenLineBytes);
  }
  std::copy(frame.palette.begin(), frame.palette.end(), s05.begin() + format::kS05PaletteOffset);
  return s05;
}

struct ChangedPixel {
  int frame = 0;  // into the kept frames
  int x = 0, y = 0;
};

// Sets the pixel to an entry of another colour in frame's image; false when
// its palette has one colour only.
bool ChangePixel(Bytes& s05, const SeenFrame& frame, int x, int y) {
  const size_t at = static_cast<size_t>(format::kS05PixelOffset) + static_cast<size_t>(y) * format::kScreenLineBytes + x / 2;
  const int shift = x % 2 == 0 ? 4 : 0;
  const int entry = (s05[at] >> shift) & 0x0F;
  const int code = reelplay::EntryColourCode(frame.palette, entry);
  for (int other = 0; other < reelplay::kScreenColours; ++other) {
    if (reelplay::EntryColourCode(frame.palette, other) == code) continue;
    s05[at] = static_cast<uint8_t>((s05[at] & ~(0x0F << shift)) | other << shift);
    return true;
  }
  return false;
}

// Writes an image for each kept frame; the changed pixel when there is one.
// None when the frames cannot each have an image of their own.
std::optional<std::optional<ChangedPixel>> WriteSeries(const fuzz::ScratchFolder& folder, const std::string& run,
                                                       const fuzz::MovieFolderInput& input, const Played& played) {
  const reelplay::PlayedMovie& movie = played.movie;
  if (movie.frames.empty() || movie.frames.size() > static_cast<size_t>(kMostCheckedFrames) || !movie.source_frames_rise ||
      movie.frames.back().source_frame > shell::kLastFrameNumber || movie.frames.front().source_frame < 0) {
    return std::nullopt;
  }
  folder.MakeFolder(run + std::string(kSeriesFolder));
  std::optional<ChangedPixel> changed;
  for (size_t k = 0; k < played.frames.size(); ++k) {
    Bytes s05 = SourceImage(played.frames[k], movie.window.row_bytes, movie.window.height);
    if (input.differing_pixel && k == input.differing_frame % played.frames.size()) {
      const ChangedPixel pixel{static_cast<int>(k), input.differing_x % (2 * movie.window.row_bytes), input.differing_y % movie.window.height};
      if (ChangePixel(s05, played.frames[k], pixel.x, pixel.y)) changed = pixel;
    }
    folder.Write(run + std::string(kSeriesFolder) + "/" + shell::FrameNumberText(static_cast<int>(played.frames[k].source_frame)) + ".S05", s05);
  }
  return changed;
}

void CheckAgainstSeries(const reelplay::MovieFiles& files, const std::string& series, const std::optional<ChangedPixel>& changed) {
  reelplay::SeriesCheck check(series);
  reelplay::PlayedMovie movie;
  const std::string message = reelplay::PlayMovie(files, movie, [&](const reelplay::KeptFrame& kept,
                                                                    const format::DecodedFrame& decoded,
                                                                    const uint8_t*) {
    return check.Check(kept, decoded, movie.window.row_bytes, movie.window.height);
  });
  fuzz::Require(message.empty(), "a movie played once plays again, its images there");
  fuzz::Require(check.compared() == static_cast<int>(movie.frames.size()), "every kept frame is compared");
  if (!changed) {
    fuzz::Require(check.mismatches().empty(), "the images of a movie's own windows do not differ");
    return;
  }
  fuzz::Require(check.mismatches().size() == 1, "one changed image, one differing frame");
  const reelplay::FrameMismatch& found = check.mismatches().front();
  fuzz::Require(found.frame.entry == changed->frame && found.pixel.x == changed->x && found.pixel.y == changed->y,
                "the changed pixel is the one found");
}

// The letter-case names of a folder are kept while its modification time
// stays, and inputs follow each other faster than the file system's time
// steps: each input's folders get a time no other input's had (as if another
// program had changed them since).
void GiveFolderTimeOfItsOwn(const std::string& path) {
  static int64_t seconds = kFirstFolderTime;
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ++seconds;
  fuzz::Require(utimensat(AT_FDCWD, path.c_str(), times, 0) == 0, "a scratch folder's time can be set");
}

int CountByte(const Bytes& index, int offset) {
  return index.size() > static_cast<size_t>(offset) ? index[static_cast<size_t>(offset)] : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MovieFolderInput input = fuzz::ReadMovieFolderInput(data, size);
  if (input.counts_follow_pieces && input.index.size() > static_cast<size_t>(format::kSoundPieceCountOffset)) {
    input.index[format::kMoviePieceCountOffset] = static_cast<uint8_t>(input.movie_pieces.count);
    input.index[format::kSoundPieceCountOffset] = static_cast<uint8_t>(input.sound_pieces.count);
  }

  const fuzz::ScratchFolder& folder = fuzz::Scratch();
  folder.Empty();
  const std::string run = std::string(kMovieFolder) + "/";
  folder.MakeFolder(run);
  const std::string run_path = folder.PathOf(run);

  const std::string prefix(input.prefixed ? kPrefix : "");
  const std::string index_name = InLetterCase(prefix + std::string(kIndexName), input.letter_case[kIndexKind]);
  if (!input.index_absent) folder.Write(run + index_name, input.index);
  const WrittenStream movie = WriteStream(folder, run, input, !input.movie_absent, input.movie, input.movie_pieces, kMovieName,
                                          kMoviePieceStem, input.letter_case[kMovieKind], input.letter_case[kMoviePieceKind]);
  const WrittenStream sound = WriteStream(folder, run, input, !input.sound_absent, input.sound, input.sound_pieces, kSoundName,
                                          kSoundPieceStem, input.letter_case[kSoundKind], input.letter_case[kSoundPieceKind]);
  const std::string argument = ArgumentOf(input, run_path);
  GiveFolderTimeOfItsOwn(run_path);

  // Finding and reading.
  reelplay::MovieLocation location;
  std::string message = reelplay::LocateMovie(argument, location);
  fuzz::Require(message.empty(), "a folder, or a name of a movie's file in it, is located");
  fuzz::Require(location.folder == run_path, "the folder is the argument's");
  // The argument names the files with the prefix they were written with, or the folder (no prefix).
  const bool found = location.prefix == prefix;
  reelplay::MovieFiles files;
  message = reelplay::LoadMovieFiles(location, files);

  const bool index_usable = found && !input.index_absent && input.index.size() >= kShortestIndex &&
                            static_cast<int64_t>(input.index.size()) <= kMostIndexBytes;
  const ExpectedStream expected_movie = Expect(movie, CountByte(input.index, format::kMoviePieceCountOffset), found, false);
  const ExpectedStream expected_sound = Expect(sound, CountByte(input.index, format::kSoundPieceCountOffset), found, true);
  const bool readable = index_usable && !expected_movie.fails && !expected_sound.fails;
  if (!readable) {
    fuzz::Require(!message.empty(), "a folder whose files make no movie is refused");
    fuzz::Require(message.rfind(run_path, 0) == 0, "a refusal names a file of the folder");
  } else {
    fuzz::Require(message.empty(), "a folder whose files make a movie is read");
    fuzz::Require(files.index == input.index && files.index_path == run_path + index_name, "the index as written, named as on disk");
    RequireStreamAsExpected(files.movie, expected_movie, run_path);
    RequireStreamAsExpected(files.sound, expected_sound, run_path);
  }

  // Playing, and the check against images of the movie's own windows.
  Played played;
  std::optional<std::optional<ChangedPixel>> series;
  if (readable) {
    played = PlayAndWatch(files);
    if (played.message.empty() && input.check_series) series = WriteSeries(folder, run, input, played);
    if (series) GiveFolderTimeOfItsOwn(run_path + std::string(kSeriesFolder));
    if (series) CheckAgainstSeries(files, run_path + std::string(kSeriesFolder) + "/0000.S05", *series);
  }

  // The command line's run over the same folder.
  reelplay::PlaySettings settings;
  settings.movie = argument;
  if (series) settings.check_series = run_path + std::string(kSeriesFolder) + "/0000.S05";
  shell::FakePort port;
  shell::Tool tool(reelplay::kProgramName, shell::kSmallProgramWorkSlots, port);
  std::string report;
  const shell::RunOutcome outcome = reelplay::RunPlay(settings, tool, report);
  fuzz::Require(port.messages.size() == 1, "a run shows exactly one message");
  const bool playable = readable && played.message.empty() && !played.movie.frames.empty();
  if (outcome == shell::RunOutcome::kSucceeded) {
    fuzz::Require(playable, "a run succeeds only on a movie that plays");
    fuzz::Require(!(series && *series), "a run with a differing image does not succeed");
    fuzz::Require(!report.empty(), "a run that succeeds reports");
  } else {
    fuzz::Require(outcome == shell::RunOutcome::kFailed, "a run without a stop succeeds or fails");
    if (!playable) fuzz::Require(report.empty(), "no report on a movie that cannot be played");
  }
  return 0;
}
