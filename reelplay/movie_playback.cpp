/*
 * Replays a loaded movie record by record and works out when each kept frame is shown. The window
 * height comes first, because the decoder cannot be started without it; then each decoded record
 * is checked against that window, timed from the running sum of waits and handed to the visitor.
 * Problems travel back as text, and the first one ends the playback.
 */
#include "reelplay/movie_playback.h"

#include "format/movie.h"
#include "shell/command_line_text.h"

namespace reelplay {
namespace {



// Whether a failure of StartMovieDecoding is about the stream rather than the index.
bool AboutStream(const std::string& message) { return message == format::kStreamLengthMismatch; }

// What a decoded record shows that no record of the index's window has.
std::string_view StructureProblem(const format::DecodedFrame& decoded, const std::vector<uint8_t>& stream,
                                  const WindowChoice& window) {
  // The order decides which message wins when a record breaks several rules.
  if (decoded.bytes_outside_window > 0) return kPixelsOutsideWindow;
  if (decoded.addresses_outside_window > 0) return kAddressOutsideWindow;
  if (decoded.copy_lines == 0) {
    const size_t at = static_cast<size_t>(decoded.position) + format::kCopyCountOffset;
    // With height 64 and top 74 the byte must be 138.
    if (at < stream.size() && stream[at] != window.height + window.top) return kWindowNotTheRecords;
  }
  return {};
}

}  // namespace

int64_t SourceFrameOfWaitSum(int64_t wait_sum) {
  // Division rounded up, then less one: a sum of 5 gives 6 / 2 - 1 = 2. A sum of 0 gives -1,
  // before the first frame.
  return (wait_sum + format::kTicksPerFrame - 1) / format::kTicksPerFrame - 1;
}

int64_t PictureEndTick(int64_t last_frame) { return format::kTicksPerFrame * (last_frame + 2); }

std::string ChooseWindowHeight(const MovieFiles& files, WindowChoice& choice) {
  choice = WindowChoice{};
  // The index settles the top line; the decoder's check of the header finds
  // the heights that go with it, the larger first.
  format::MovieIndex index;
  std::string message;
  int larger = 0;
  for (int height = format::kScreenHeight; height >= format::kMinWindowHeight; --height) {
    message = format::ReadMovieIndex(files.index, files.movie.bytes.size(), height, index);
    // Only a height mismatch is worth another try. Success or any other fault ends the search; if
    // no height fits, the mismatch message remains and is returned below.
    if (message != format::kIndexHeightMismatch) {
      larger = height;
      break;
    }
  }
  if (!message.empty()) return files.index_path + ": " + message;
  choice.top = index.window_top;
  choice.row_bytes = index.row_bytes;
  const int smaller = larger - 1;
  const bool two = smaller >= format::kMinWindowHeight && (format::kScreenHeight - smaller) / 2 == choice.top;
  choice.height = larger;
  if (!two) {
    choice.how = shell::TextIn(shell::CommandLineLanguage(), "インデックスが許す唯一の高さ");
    return {};
  }
  const std::vector<uint8_t>& stream = files.movie.bytes;
  for (size_t k = 0; k < index.entries.size(); ++k) {
    const auto at = static_cast<size_t>(index.entries[k].position);
    if (at + format::kRecordHeaderBytes > stream.size()) break;  // the decoder will say what is wrong
    // A record that copies a band counts that band's lines, which says nothing about the window.
    if (stream[at + format::kCopyLineOffset] != 0) continue;
    const int height = stream[at + format::kCopyCountOffset] - choice.top;
    // A count that fits neither height settles nothing, so the search moves on.
    if (height == larger || height == smaller) {
      choice.height = height;
      choice.how = shell::TextIn(shell::CommandLineLanguage(), "レコード %s の写しの数から", {std::to_string(k)});
      return {};
    }
  }
  choice.how = shell::TextIn(shell::CommandLineLanguage(),
                             "写しの帯のないレコードがなく分かりません: インデックスが許す2つのうち大きい方");
  return {};
}

std::string PlayMovie(const MovieFiles& files, PlayedMovie& movie, const FrameVisitor& visit) {
  movie = PlayedMovie{};
  std::string message = ChooseWindowHeight(files, movie.window);
  if (!message.empty()) return message;
  const std::string& stream_name = files.movie.paths.empty() ? std::string("mov.bin") : files.movie.paths.front();

  format::MovieDecoder decoder;
  message = format::StartMovieDecoding(files.movie.bytes, files.index, movie.window.height, decoder);
  if (!message.empty()) return (AboutStream(message) ? stream_name : files.index_path) + ": " + message;
  movie.index = decoder.index;
  movie.frames.reserve(decoder.index.entries.size());

  int64_t wait_sum = 0;
  format::DecodedFrame decoded;
  while (!format::MovieDecodingDone(decoder)) {
    // Taken before decoding, so that it names this record in messages.
    const size_t k = decoder.next_entry;
    const format::IndexEntry& entry = decoder.index.entries[k];
    message = format::DecodeNextFrame(decoder, decoded);
    if (message.empty()) message = std::string(StructureProblem(decoded, files.movie.bytes, movie.window));
    if (!message.empty()) {
      return DescribeStreamByte(files.movie, entry.position) + ": record of kept frame " + std::to_string(k) + ": " + message;
    }
    // Must come before the timing below: waits of 2 and 3 give sums 2 and 5, source frames 0 and
    // 2, so frame 1 was dropped.
    wait_sum += decoded.wait;
    KeptFrame kept;
    kept.entry = static_cast<int>(k);
    kept.wait = decoded.wait;
    kept.shown_tick = wait_sum;
    kept.source_frame = SourceFrameOfWaitSum(wait_sum);
    kept.position = decoded.position;
    kept.record_length = decoded.record_length;
    kept.copies = decoded.copy_lines > 0;
    // Compared before the push, while back() is still the previous frame. Equal frames count as
    // not rising; this sets a flag and does not stop playback.
    if (!movie.frames.empty() && kept.source_frame <= movie.frames.back().source_frame) movie.source_frames_rise = false;
    movie.frames.push_back(kept);
    if (visit) {
      // Points into the local decoder's screen, so a visitor must copy what it wants to keep after
      // playback.
      const uint8_t* page = decoder.screen.data() + static_cast<size_t>(decoded.target_page) * format::kDisplayPageBytes;
      message = visit(kept, decoded, page);
      // The frame is already in movie.frames here, but end_tick stays 0.
      if (!message.empty()) return message;
    }
  }
  if (!movie.frames.empty()) movie.end_tick = PictureEndTick(movie.frames.back().source_frame);
  return {};
}

std::string NoKeptFrameMessage(const MovieFiles& files) { return files.index_path + ": the movie holds no kept frame"; }

}  // namespace reelplay
