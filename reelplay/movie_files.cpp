#include "reelplay/movie_files.h"

#include <new>

#include "format/movie.h"
#include "format/movie_decoder.h"
#include "format/names.h"
#include "format/pieces.h"
#include "shell/command_line_text.h"
#include "shell/message_detail.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace reelplay {
namespace {

// A piece count is one byte of the index, so no stream has more pieces.
constexpr int64_t kMostPieces = 255;
constexpr int64_t kMostStreamBytes = kMostPieces * format::kPieceBytes;
constexpr std::string_view kBeyondTheCount = "%s バイトです。インデックスが数えられるのは %s バイトまでです";

// The name as the file system spells it, when it exists.
std::string Shown(const std::string& path) { return shell::ResolveLetterCase(path); }

std::string Failed(const std::string& path, std::string_view reason) { return Shown(path) + ": " + std::string(reason); }

// The texts of a damaged movie, in the user's language (the player window
// shows them as the command line does).
shell::MessageLanguage Language() { return shell::CommandLineLanguage(); }

// "byte 3": the index's byte that counts a stream's pieces.
std::string IndexByte(int offset) { return shell::TextIn(Language(), "バイト %s", {std::to_string(offset)}); }

// Whether something by this name is there (a file, or what is in its way).
bool IsThere(const std::string& path) {
  int32_t ignored = 0;
  return shell::MeasureFileOutcome(path, ignored) != shell::FileOutcome::kNotFound;
}

// The prefix of a name that is one of the movie's files, or false.
bool PrefixOfMovieName(std::string_view name, std::string& prefix) {
  for (std::string_view whole : {format::kMovieStreamName, format::kSoundStreamName, format::kMovieIndexName}) {
    if (shell::EndsWithIgnoringCase(name, shell::AsciiLowerText(whole))) {
      prefix = std::string(name.substr(0, name.size() - whole.size()));
      return true;
    }
  }
  return format::PiecePrefix(name, format::kMoviePieceStem, prefix) ||
         format::PiecePrefix(name, format::kSoundPieceStem, prefix);
}

// Reads a whole file of at most `most` bytes; too_long is the catalogue text
// of a longer file, filled with its length and the most.
std::string ReadWhole(const std::string& path, int64_t most, std::string_view too_long, std::vector<uint8_t>& bytes) {
  int32_t length = 0;
  shell::MessageDetail detail;
  std::string message = shell::MeasureFile(path, length, &detail);
  if (!message.empty()) return FileFailure(path, message, detail);
  if (length > most) {
    return Failed(path, shell::TextIn(Language(), too_long, {shell::GroupedNumber(length), shell::GroupedNumber(most)}));
  }
  try {
    bytes.assign(static_cast<size_t>(length), 0);
  } catch (const std::bad_alloc&) {
    return Failed(path, shell::kNoMemory);
  }
  if (length > 0) message = shell::ReadFilePart(path, 0, length, bytes.data(), &detail);
  return message.empty() ? std::string() : FileFailure(path, message, detail);
}

// Reads the count pieces of a stream and joins them in number order.
std::string ReadPieces(const MovieLocation& location, std::string_view stream_name, int count,
                       const std::string& index_path, const std::string& count_byte, StreamFiles& stream,
                       std::vector<std::string>& notes) {
  const std::string prefix = location.Path(format::PieceStem(stream_name));
  const std::string counted = shell::CountIn(Language(), "%s は %s 個の %s ピースを数えています（%s）", count,
                                             {Shown(index_path), std::to_string(count), format::PieceStem(stream_name), count_byte});
  stream.from_pieces = true;
  std::vector<int32_t> lengths;
  int64_t total = 0;
  for (int k = 0; k < count; ++k) {
    const std::string path = format::PieceName(prefix, k);
    int32_t length = 0;
    shell::MessageDetail detail;
    const shell::FileOutcome measured = shell::MeasureFileOutcome(path, length, &detail);
    if (measured == shell::FileOutcome::kNotFound) {
      return FileFailure(path, shell::FileOutcomeText(measured), detail,
                         shell::TextIn(Language(), "%s、%s〜%s",
                                       {counted, format::PieceName(format::PieceStem(stream_name), 0),
                                        format::PieceName(format::PieceStem(stream_name), count - 1)}));
    }
    if (measured != shell::FileOutcome::kNone) return FileFailure(path, shell::FileOutcomeText(measured), detail);
    const bool last = k + 1 == count;
    if (!last && length != format::kPieceBytes) {
      return Failed(path, shell::TextIn(Language(), "%s バイトです。最後以外のピースは %s バイトです（%s）",
                                        {shell::GroupedNumber(length), shell::GroupedNumber(format::kPieceBytes), counted}));
    }
    if (last && (length < 1 || length > format::kPieceBytes)) {
      return Failed(path, shell::TextIn(Language(), "%s バイトです。最後のピースは 1〜%s バイトです",
                                        {shell::GroupedNumber(length), shell::GroupedNumber(format::kPieceBytes)}));
    }
    stream.paths.push_back(Shown(path));
    lengths.push_back(length);
    total += length;
  }
  try {
    stream.bytes.assign(static_cast<size_t>(total), 0);
  } catch (const std::bad_alloc&) {
    return Failed(stream.paths.front(), shell::kNoMemory);
  }
  int64_t at = 0;
  for (int k = 0; k < count; ++k) {
    shell::MessageDetail detail;
    const std::string message = shell::ReadFilePart(stream.paths[static_cast<size_t>(k)], 0, lengths[static_cast<size_t>(k)],
                                                     stream.bytes.data() + at, &detail);
    if (!message.empty()) return FileFailure(stream.paths[static_cast<size_t>(k)], message, detail);
    at += lengths[static_cast<size_t>(k)];
  }
  stream.present = true;
  // A piece after the counted ones is a leftover of an earlier cut.
  const std::string next = format::PieceName(prefix, count);
  int32_t ignored = 0;
  if (count < format::kMaxPieces && shell::MeasureFile(next, ignored).empty()) {
    notes.push_back(shell::TextIn(Language(), "%s（とその後のピース）はインデックスが数える %s 個の後です: 読みません",
                                  {Shown(next), std::to_string(count)}));
  }
  return {};
}

// Whether piece 00 of a stream is there: a file, or something in its way
// that reading the pieces then names.
bool FirstPieceExists(const MovieLocation& location, std::string_view stream_name) {
  return IsThere(format::PieceName(location.Path(format::PieceStem(stream_name)), 0));
}

// Compares the whole stream with the pieces read, for a note.
std::string CompareWithWhole(const StreamFiles& pieces, const std::string& whole_path, const std::vector<uint8_t>& whole) {
  const std::string shown = Shown(whole_path);
  if (whole == pieces.bytes) return shell::TextIn(Language(), "%s はピースと同じバイトです", {shown});
  size_t first = 0;
  while (first < whole.size() && first < pieces.bytes.size() && whole[first] == pieces.bytes[first]) ++first;
  return shell::TextIn(Language(), "%s（%s バイト）はピース（%s バイト）とバイト %s から違います。プレーヤーが読むのはピースです",
                       {shown, shell::GroupedNumber(static_cast<int64_t>(whole.size())),
                        shell::GroupedNumber(static_cast<int64_t>(pieces.bytes.size())), shell::GroupedNumber(static_cast<int64_t>(first))});
}

// Reads one stream. The pieces are what the player reads, so they are used
// whenever the index counts them and the first is there; a whole file beside
// them is compared with them. Else the whole file, else the counted pieces
// (whose absence is then the message), else nothing.
std::string LoadStream(const MovieLocation& location, std::string_view stream_name, int counted,
                       const std::string& index_path, const std::string& count_byte, StreamFiles& stream,
                       std::vector<std::string>& notes) {
  const std::string whole_path = location.Path(stream_name);
  int32_t length = 0;
  shell::MessageDetail detail;
  const shell::FileOutcome measured = shell::MeasureFileOutcome(whole_path, length, &detail);
  if (measured != shell::FileOutcome::kNone && measured != shell::FileOutcome::kNotFound) {
    return FileFailure(whole_path, shell::FileOutcomeText(measured), detail);
  }
  const bool whole = measured == shell::FileOutcome::kNone;
  std::string message;
  if (counted > 0 && (FirstPieceExists(location, stream_name) || !whole)) {
    message = ReadPieces(location, stream_name, counted, index_path, count_byte, stream, notes);
    if (!message.empty() || !whole) return message;
    std::vector<uint8_t> bytes;
    message = ReadWhole(whole_path, kMostStreamBytes, kBeyondTheCount, bytes);
    if (!message.empty()) return message;
    notes.push_back(CompareWithWhole(stream, whole_path, bytes));
    return {};
  }
  if (!whole) return {};
  message = ReadWhole(whole_path, kMostStreamBytes, kBeyondTheCount, stream.bytes);
  if (!message.empty()) return message;
  stream.present = true;
  stream.paths.push_back(Shown(whole_path));
  if (FirstPieceExists(location, stream_name)) {
    notes.push_back(shell::TextIn(Language(), "%s とその後のピース: 読みません（%s は %s ピースを数えていません）",
                                  {Shown(format::PieceName(location.Path(format::PieceStem(stream_name)), 0)), Shown(index_path),
                                   format::PieceStem(stream_name)}));
  }
  return {};
}

}  // namespace

std::string FileFailure(const std::string& path, std::string_view message, const shell::MessageDetail& detail,
                        std::string_view why) {
  std::string reasons = detail.reason;
  if (!why.empty()) reasons += (reasons.empty() ? "" : "; ") + std::string(why);
  std::string line = Shown(path) + ": " + std::string(message);
  if (!reasons.empty()) line += " (" + reasons + ")";
  return line;
}

std::string LocateMovie(std::string_view argument, MovieLocation& location) {
  const std::string_view path = shell::TrimTrailingWhiteSpace(argument);
  location = MovieLocation{};
  if (path.empty()) return shell::TextIn(Language(), "フォルダもファイルも指定されていません");
  if (shell::IsFolder(path)) {
    location.folder = std::string(path);
    if (!shell::IsPathSeparator(location.folder.back())) location.folder += '/';
    return {};
  }
  size_t name_start = path.size();
  while (name_start > 0 && !shell::IsPathSeparator(path[name_start - 1])) --name_start;
  location.folder = std::string(path.substr(0, name_start));
  const std::string_view name = path.substr(name_start);
  if (PrefixOfMovieName(name, location.prefix)) return {};
  int32_t ignored = 0;
  shell::MessageDetail detail;
  const std::string message = shell::MeasureFile(path, ignored, &detail);
  if (!message.empty()) return FileFailure(std::string(path), message, detail);
  return {};
}

std::string LoadMovieFiles(const MovieLocation& location, MovieFiles& files) {
  files = MovieFiles{};
  files.index_path = location.Path(format::kMovieIndexName);
  std::string message = ReadWhole(files.index_path, format::kIndexBufferBytes, "%s バイトです。インデックスは %s バイトまでです", files.index);
  if (!message.empty()) return message;
  files.index_path = Shown(files.index_path);
  // The decoder checks the index in full; the piece counts are needed first.
  if (files.index.size() < static_cast<size_t>(format::kIndexHeaderBytes + format::kFrameEntryBytes)) {
    return Failed(files.index_path, format::kIndexTooShort);
  }

  // The movie: its pieces or mov.bin; one of them must be there.
  const int movie_pieces = files.index[format::kMoviePieceCountOffset];
  message = LoadStream(location, format::kMovieStreamName, movie_pieces, files.index_path, IndexByte(format::kMoviePieceCountOffset), files.movie, files.notes);
  if (!message.empty()) return message;
  if (!files.movie.present) {
    return FileFailure(location.Path(format::kMovieStreamName), shell::kFileNotFound, {"", "no such file"},
                       shell::TextIn(Language(), "%s は代わりに読む動画のピースを数えていません（%s が 0）",
                                     {files.index_path, IndexByte(format::kMoviePieceCountOffset)}));
  }

  // The sound: its pieces, wav.bin, or none.
  const int sound_pieces = files.index[format::kSoundPieceCountOffset];
  message = LoadStream(location, format::kSoundStreamName, sound_pieces, files.index_path, IndexByte(format::kSoundPieceCountOffset), files.sound, files.notes);
  if (!message.empty()) return message;
  if (files.sound.present && !files.sound.from_pieces && sound_pieces != 0) {
    // Byte 4 is 0 until the sound is cut; once cut it must fit this sound.
    const int made = static_cast<int>(format::PieceCount(static_cast<int32_t>(files.sound.bytes.size())) & 0xFF);
    if (sound_pieces != made) {
      return Failed(files.index_path, shell::TextIn(Language(), "%s は %s 個の音のピースを数えていますが、%s（%s バイト）は %s 個になります",
                                                    {IndexByte(format::kSoundPieceCountOffset), std::to_string(sound_pieces),
                                                     files.sound.paths.front(),
                                                     shell::GroupedNumber(static_cast<int64_t>(files.sound.bytes.size())),
                                                     std::to_string(made)}));
    }
  }
  return {};
}

std::string DescribeStreamByte(const StreamFiles& stream, int64_t position) {
  const shell::MessageLanguage language = Language();
  if (stream.paths.empty()) return shell::TextIn(language, "バイト %s", {shell::GroupedNumber(position)});
  if (!stream.from_pieces) return shell::TextIn(language, "%s のバイト %s", {stream.paths.front(), shell::GroupedNumber(position)});
  const int64_t piece = position / format::kPieceBytes;
  if (piece >= static_cast<int64_t>(stream.paths.size())) {
    return shell::TextIn(language, "ストリームのバイト %s", {shell::GroupedNumber(position)});
  }
  return shell::TextIn(language, "%s のバイト %s（ストリームのバイト %s）",
                       {stream.paths[static_cast<size_t>(piece)], shell::GroupedNumber(position % format::kPieceBytes),
                        shell::GroupedNumber(position)});
}

}  // namespace reelplay
