#include "reelplay/movie_report.h"

#include <algorithm>
#include <cstdio>

#include "format/movie.h"
#include "format/pieces.h"
#include "reelplay/contact_sheet.h"
#include "reelplay/video_file.h"
#include "shell/command_line_text.h"

namespace reelplay {
namespace {

constexpr size_t kRunsShown = 40;
constexpr int kSecondsPerLine = 10;

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Plural(int64_t n, const std::string& word) { return shell::GroupedNumber(n) + " " + word + (n == 1 ? "" : "s"); }

std::string PieceLine(const char* what, const StreamFiles& stream, int counted, int byte) {
  std::string line = std::string(what) + ": ";
  if (!stream.present) return line + "none; index byte " + std::to_string(byte) + " counts " + std::to_string(counted);
  const auto made = static_cast<int>(format::PieceCount(static_cast<int32_t>(std::min<size_t>(stream.bytes.size(), INT32_MAX))));
  if (stream.from_pieces) {
    line += "read from " + Plural(static_cast<int64_t>(stream.paths.size()), "piece");
  } else {
    line += "read whole; cut, it makes " + Plural(made, "piece");
  }
  line += "; index byte " + std::to_string(byte) + " counts " + std::to_string(counted);
  if (!stream.from_pieces && counted == 0 && byte == format::kSoundPieceCountOffset) line += " (not cut yet)";
  return line;
}

}  // namespace

std::string SecondsText(int64_t ticks) { return Fixed(static_cast<double>(ticks) / kTicksPerSecond, 3) + " s"; }

std::vector<SecondOfPlay> FramesShownPerSecond(const PlayedMovie& movie) {
  std::vector<SecondOfPlay> seconds;
  if (movie.end_tick <= 0) return seconds;
  const int64_t count = (movie.end_tick + kTicksPerSecond - 1) / kTicksPerSecond;
  seconds.resize(static_cast<size_t>(count));
  for (int64_t s = 0; s < count; ++s) {
    seconds[static_cast<size_t>(s)].second = s;
    seconds[static_cast<size_t>(s)].ticks = static_cast<int>(std::min<int64_t>(kTicksPerSecond, movie.end_tick - s * kTicksPerSecond));
  }
  for (const KeptFrame& frame : movie.frames) {
    const int64_t s = frame.shown_tick / kTicksPerSecond;
    if (s < count) ++seconds[static_cast<size_t>(s)].frames;
  }
  return seconds;
}

std::string NumberRuns(const std::vector<int64_t>& numbers, size_t most) {
  std::string text;
  size_t runs = 0;
  for (size_t i = 0; i < numbers.size();) {
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (runs == most) return text + ", ...";
    if (runs > 0) text += ", ";
    text += std::to_string(numbers[i]);
    if (j > i) {
      text += '-';
      text += std::to_string(numbers[j]);
    }
    ++runs;
    i = j + 1;
  }
  return text;
}

RecordSizes MeasureRecords(const PlayedMovie& movie) {
  RecordSizes sizes;
  if (movie.frames.empty()) return sizes;
  std::vector<int32_t> lengths;
  lengths.reserve(movie.frames.size());
  sizes.smallest = sizes.largest = movie.frames.front().record_length;
  for (const KeptFrame& frame : movie.frames) {
    lengths.push_back(frame.record_length);
    if (frame.record_length < sizes.smallest) {
      sizes.smallest = frame.record_length;
      sizes.smallest_entry = frame.entry;
    }
    if (frame.record_length > sizes.largest) {
      sizes.largest = frame.record_length;
      sizes.largest_entry = frame.entry;
    }
  }
  std::sort(lengths.begin(), lengths.end());
  const size_t n = lengths.size();
  sizes.median = n % 2 == 1 ? lengths[n / 2] : static_cast<int32_t>((int64_t{lengths[n / 2 - 1]} + lengths[n / 2]) / 2);
  return sizes;
}

std::string MovieReport(const MovieFiles& files, const PlayedMovie& movie) {
  std::string r;
  const auto& frames = movie.frames;
  const WindowChoice& w = movie.window;
  const int64_t stream_length = static_cast<int64_t>(files.movie.bytes.size());

  r += "movie    " + files.index_path + " with ";
  if (files.movie.paths.empty()) {
    r += "no stream\n";
  } else if (files.movie.from_pieces) {
    r += Plural(static_cast<int64_t>(files.movie.paths.size()), "movie piece") + " (" + files.movie.paths.front() + " ...)\n";
  } else {
    r += files.movie.paths.front() + "\n";
  }
  const int width = 2 * w.row_bytes;
  r += "window   " + std::to_string(width) + " x " + std::to_string(w.height) + " pixels at column " +
       std::to_string(kScreenWidth - width) + ", line " + std::to_string(w.top) + " of the " + std::to_string(kScreenWidth) +
       " x " + std::to_string(kScreenHeight) + " screen (index: margin " + std::to_string(movie.index.margin) + ", start " +
       shell::GroupedNumber(movie.index.window_start) + "; height " + w.how + ")\n";

  // Frames.
  if (frames.empty()) {
    r += "frames   none kept\n";
  } else {
    const int64_t last = frames.back().source_frame;
    std::vector<int64_t> dropped;
    size_t k = 0;
    for (int64_t f = 0; f <= last; ++f) {
      while (k < frames.size() && frames[k].source_frame < f) ++k;
      if (k >= frames.size() || frames[k].source_frame != f) dropped.push_back(f);
    }
    r += "frames   " + shell::GroupedNumber(static_cast<int64_t>(frames.size())) + " kept, " + shell::GroupedNumber(static_cast<int64_t>(dropped.size())) +
         " dropped of source frames 0-" + std::to_string(last) + " (frames after the last kept one leave no trace)\n";
    if (!dropped.empty()) r += "         dropped: " + NumberRuns(dropped, kRunsShown) + "\n";
    if (!movie.source_frames_rise) {
      r += "         note: the waits give some kept frames the source frame of the one before (not reelpack's pacing)\n";
    }
  }

  // Timing.
  const std::vector<SecondOfPlay> seconds = FramesShownPerSecond(movie);
  r += "timing   picture " + shell::GroupedNumber(movie.end_tick) + " ticks = " + SecondsText(movie.end_tick) +
       " (last frame due at tick " + shell::GroupedNumber(frames.empty() ? 0 : frames.back().shown_tick) + ", held one frame time)\n";
  if (!seconds.empty()) {
    r += "         frames shown in each second of playback:";
    for (size_t i = 0; i < seconds.size(); ++i) {
      if (i % kSecondsPerLine == 0) r += "\n          ";
      const SecondOfPlay& s = seconds[i];
      r += ' ';
      r += std::to_string(s.second);
      r += "s:";
      r += std::to_string(s.frames);
      if (s.ticks < kTicksPerSecond) r += " (in " + SecondsText(s.ticks) + ")";
    }
    r += "\n";
    std::vector<int64_t> low;
    std::string detail;
    for (const SecondOfPlay& s : seconds) {
      if (s.Judged() && s.Rate() < kLowFrameRate) {
        low.push_back(s.second);
        if (low.size() <= kRunsShown) detail += (detail.empty() ? "" : ", ") + std::to_string(s.second) + "s: " + Fixed(s.Rate(), 1);
      }
    }
    if (low.empty()) {
      r += "         never below " + std::to_string(kLowFrameRate) + " frames a second\n";
    } else {
      r += "         BELOW " + std::to_string(kLowFrameRate) + " frames a second in " + Plural(static_cast<int64_t>(low.size()), "second") +
           ": " + NumberRuns(low, kRunsShown) + " (" + detail + (low.size() > kRunsShown ? ", ..." : "") + ")\n";
    }
  }

  // Records and stream.
  if (!frames.empty()) {
    const RecordSizes sizes = MeasureRecords(movie);
    r += "records  bytes per record: smallest " + shell::GroupedNumber(sizes.smallest) + " (kept frame " + std::to_string(sizes.smallest_entry) +
         "), median " + shell::GroupedNumber(sizes.median) + ", largest " + shell::GroupedNumber(sizes.largest) + " (kept frame " +
         std::to_string(sizes.largest_entry) + ")\n";
  }
  r += "stream   " + shell::GroupedNumber(stream_length) + " bytes, " + Fixed(100.0 * static_cast<double>(stream_length) / format::kStreamRangeBytes, 1) +
       " % of the 12 MiB range (" + shell::GroupedNumber(format::kStreamRangeBytes) + " bytes)";
  if (stream_length > format::kStreamRangeBytes) {
    r += ": BEYOND it by " + shell::GroupedNumber(stream_length - format::kStreamRangeBytes) + " bytes";
  }
  r += "\n";

  // Pieces.
  r += "pieces   " + PieceLine("movie", files.movie, movie.index.movie_piece_count, format::kMoviePieceCountOffset) + "\n";
  r += "         " + PieceLine("sound", files.sound, movie.index.sound_piece_count, format::kSoundPieceCountOffset) + "\n";
  for (const std::string& note : files.notes) r += "         note: " + note + "\n";

  // Sound against picture.
  if (!files.sound.present) {
    r += "sound    none (no wav.bin and no sound pieces)\n";
  } else {
    const int64_t samples = static_cast<int64_t>(files.sound.bytes.size());
    // In ticks, to compare with the picture: samples × 60 / 15,700.
    const double sound_ticks = static_cast<double>(samples) * kTicksPerSecond / kSoundSamplesPerSecond;
    const double difference = sound_ticks - static_cast<double>(movie.end_tick);
    r += "sound    " + shell::GroupedNumber(samples) + " samples = " + Fixed(static_cast<double>(samples) / kSoundSamplesPerSecond, 3) +
         " s at " + shell::GroupedNumber(kSoundSamplesPerSecond) + " a second; picture " + SecondsText(movie.end_tick) + ": sound ";
    if (difference > 0.5) {
      r += "longer by " + Fixed(difference / kTicksPerSecond, 3) + " s (" + Fixed(difference, 1) + " ticks)";
    } else if (difference < -0.5) {
      r += "shorter by " + Fixed(-difference / kTicksPerSecond, 3) + " s (" + Fixed(-difference, 1) + " ticks)";
    } else {
      r += "as long, within half a tick";
    }
    r += "\n";
  }
  return r;
}

std::string CheckReport(const SeriesCheck& check, size_t kept_frames) {
  // The summary line in the user's language; the lines of each differing
  // frame are details, as the reasons of messages are.
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  const auto count = static_cast<int64_t>(kept_frames);
  const std::string compared = std::to_string(check.compared()), kept = std::to_string(kept_frames);
  if (check.mismatches().empty()) {
    return shell::CountIn(language, "check    %s / %s の採用コマを %s と比べました（ウィンドウを色ごとに）: すべて同じ",
                          count, {compared, kept, check.series()}) +
           "\n";
  }
  std::string r =
      shell::CountIn(language, "check    %s / %s の採用コマを %s と比べました（ウィンドウを色ごとに）: %s コマが違います",
                     count, {compared, kept, check.series(), std::to_string(check.mismatches().size())}) +
      "\n";
  for (const FrameMismatch& m : check.mismatches()) {
    const PixelDifference& p = m.pixel;
    r += "         " + FrameLabel(m.frame.source_frame) + " (kept frame " + std::to_string(m.frame.entry) + "): first at window x " +
         std::to_string(p.x) + ", y " + std::to_string(p.y) + ": movie entry " + std::to_string(p.movie_entry) + " colour " +
         std::to_string(p.movie_code) + ", source entry " + std::to_string(p.source_entry) + " colour " +
         std::to_string(p.source_code) + " (colour = red x 64 + green x 8 + blue)\n";
  }
  return r;
}

}  // namespace reelplay
