/*
 * Turns a played movie and the files it came from into the lines of text a user reads. MovieReport
 * joins line groups built by small helpers; each group ends with its own line end, so they can
 * simply be set one after another. The timing lines start from FramesShownPerSecond, whose result
 * feeds both the list of seconds and the search for slow ones, and NumberRuns shortens lists of
 * frames or seconds to ranges. CheckReport is separate text about a comparison with a series, for
 * the caller to append. Nothing here changes the movie or keeps state between calls.
 */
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

// Caps two different things: the runs NumberRuns writes, and the single seconds LowSecondsLine
// spells out with their rates.
constexpr size_t kRunsShown = 40;
constexpr int kSecondsPerLine = 10;

// The precision comes from the argument through "%.*f", so Fixed(4.0333, 3) gives "4.033".
// snprintf cuts a text that would not fit the buffer instead of writing past it.
std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The report's lines start with a label padded to one column in each
// language (the Japanese labels are wider); a line that goes on from the one
// above starts at that column.
constexpr size_t kEnglishLabelColumns = 9;
// Five full-width characters, as in "ストリーム", take 10 columns, and one space makes 11. The padding
// itself is written inside the texts, so a wider label means changing this number and the texts
// together.
constexpr size_t kJapaneseLabelColumns = 11;

std::string Indent(shell::MessageLanguage language) {
  return std::string(language == shell::MessageLanguage::kEnglish ? kEnglishLabelColumns : kJapaneseLabelColumns, ' ');
}

// Returns the sentence without label or line end, as the caller puts it after a label on one line
// and after an indent on the next. The index's count is told in each case, even for a stream that
// is absent, so the reader can compare it with what was found.
std::string PieceLine(shell::MessageLanguage language, std::string_view what, const StreamFiles& stream, int counted,
                      int byte) {
  const std::string shown_what = shell::TextIn(language, what);
  const std::string byte_text = std::to_string(byte), counted_text = std::to_string(counted);
  if (!stream.present) {
    return shell::TextIn(language, "%s: なし; インデックスのバイト %s は %s を数えています", {shown_what, byte_text, counted_text});
  }
  // The piece count takes a 32-bit length, so the size is clamped first; a plain cast of a larger
  // size could turn negative. The result is used only for a stream read whole, to say how many
  // pieces cutting it would make.
  const auto made = static_cast<int>(format::PieceCount(static_cast<int32_t>(std::min<size_t>(stream.bytes.size(), INT32_MAX))));
  std::string line;
  if (stream.from_pieces) {
    const auto pieces = static_cast<int64_t>(stream.paths.size());
    line = shell::CountIn(language, "%s: %s 個のピースから読みました", pieces, {shown_what, shell::GroupedNumber(pieces)});
  } else {
    line = shell::CountIn(language, "%s: 全体で読みました。切ると %s 個のピースになります", made, {shown_what, shell::GroupedNumber(made)});
  }
  line += shell::TextIn(language, "; インデックスのバイト %s は %s を数えています", {byte_text, counted_text});
  // The byte offset doubles as the mark of which stream this is: a count of zero is explained as
  // "not cut yet" for the sound alone, and only when it was read whole.
  if (!stream.from_pieces && counted == 0 && byte == format::kSoundPieceCountOffset) {
    line += shell::TextIn(language, "（まだ切っていません）");
  }
  return line;
}

}  // namespace

// The cast makes the division a floating one: 242 ticks at 60 a second give 4.033, where whole
// numbers would give 4.
std::string SecondsText(int64_t ticks) { return Fixed(static_cast<double>(ticks) / kTicksPerSecond, 3) + " s"; }

// Gives one entry for each second the picture enters, including those in which no new frame
// appears, so a stall shows up as a count of 0. A movie without length gives an empty list.
std::vector<SecondOfPlay> FramesShownPerSecond(const PlayedMovie& movie) {
  std::vector<SecondOfPlay> seconds;
  if (movie.end_tick <= 0) return seconds;
  // Rounds up so that a begun second counts: with 60 ticks a second, an end at tick 210 gives (210
  // + 59) / 60 = 4 seconds.
  const int64_t count = (movie.end_tick + kTicksPerSecond - 1) / kTicksPerSecond;
  seconds.resize(static_cast<size_t>(count));
  for (int64_t s = 0; s < count; ++s) {
    seconds[static_cast<size_t>(s)].second = s;
    // Full seconds get the whole tick count and the last one what is left: for an end at tick 210,
    // second 3 lasts 210 - 180 = 30 ticks.
    seconds[static_cast<size_t>(s)].ticks = static_cast<int>(std::min<int64_t>(kTicksPerSecond, movie.end_tick - s * kTicksPerSecond));
  }
  for (const KeptFrame& frame : movie.frames) {
    // A frame counts once, in the second it first appears, even if it stays on the screen into the
    // next; tick 60 already belongs to second 1. The test below keeps a frame shown past the last
    // counted second from indexing outside the list.
    const int64_t s = frame.shown_tick / kTicksPerSecond;
    if (s < count) ++seconds[static_cast<size_t>(s)].frames;
  }
  return seconds;
}

// Expects rising numbers. A repeat or a step back is no error but starts a new run, so 4, 4 would
// be written as "4, 4".
std::string NumberRuns(const std::vector<int64_t>& numbers, size_t most) {
  std::string text;
  size_t runs = 0;
  for (size_t i = 0; i < numbers.size();) {
    // j moves to the last number of the run that starts at i; the next round begins after it, so
    // the list is walked once.
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    // Tested only when a further run is at hand, so a list with exactly `most` runs ends without
    // dots: 1, 3, 5, 7 with a limit of 2 gives "1, 3, ...", while 1, 3 gives "1, 3".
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

// Works on a copy of the lengths for the median, because sorting must not disturb the movie's
// playing order. Without frames the sizes stay zero.
RecordSizes MeasureRecords(const PlayedMovie& movie) {
  RecordSizes sizes;
  if (movie.frames.empty()) return sizes;
  std::vector<int32_t> lengths;
  lengths.reserve(movie.frames.size());
  // Starting from a real length rather than 0 lets the smallest be found. The comparisons are
  // strict, so among equal lengths the earliest frame is named, and an entry number stays 0 when
  // no later record beats the first.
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
  // The sum of the two middle lengths is made in 64 bits because it may not fit in 32. For 10, 21,
  // 40, 1000 it is (21 + 40) / 2 = 30.
  sizes.median = n % 2 == 1 ? lengths[n / 2] : static_cast<int32_t>((int64_t{lengths[n / 2 - 1]} + lengths[n / 2]) / 2);
  return sizes;
}

namespace {

// One line of the report: a text of the catalogue and its line end.
std::string Line(shell::MessageLanguage language, std::string_view format,
                 std::initializer_list<std::string_view> fillings = {}) {
  return shell::TextIn(language, format, fillings) + "\n";
}

// Where the movie was read from, and the window it plays in.
std::string MovieAndWindowLines(shell::MessageLanguage language, const MovieFiles& files, const PlayedMovie& movie) {
  std::string r;
  // Decided by the paths and not by the present flag, since the other two branches read
  // paths.front(), which needs at least one path.
  if (files.movie.paths.empty()) {
    r += Line(language, "動画       %s、ストリームなし", {files.index_path});
  } else if (files.movie.from_pieces) {
    const auto pieces = static_cast<int64_t>(files.movie.paths.size());
    r += shell::CountIn(language, "動画       %s、動画のピース %s 個（%s ...）", pieces,
                        {files.index_path, shell::GroupedNumber(pieces), files.movie.paths.front()}) +
         "\n";
  } else {
    r += Line(language, "動画       %s、%s", {files.index_path, files.movie.paths.front()});
  }
  const WindowChoice& w = movie.window;
  // A byte of a row holds two pixels, so 92 bytes are 184 pixels. The column printed below is the
  // screen's width less this one, which puts the window against the right edge.
  const int width = 2 * w.row_bytes;
  r += Line(language, "ウィンドウ %s x %s ピクセル、列 %s・行 %s から（画面 %s x %s; インデックス: 余白 %s、開始 %s; 高さ: %s）",
            {std::to_string(width), std::to_string(w.height), std::to_string(kScreenWidth - width), std::to_string(w.top),
             std::to_string(kScreenWidth), std::to_string(kScreenHeight), std::to_string(movie.index.margin),
             shell::GroupedNumber(movie.index.window_start), w.how});
  return r;
}

// The frames kept and the source frames dropped.
std::string FrameLines(shell::MessageLanguage language, const PlayedMovie& movie) {
  const auto& frames = movie.frames;
  if (frames.empty()) return Line(language, "コマ       採用なし");
  const std::string indent = Indent(language);
  // The last kept frame bounds the search, as nothing in the movie tells of source frames after
  // it.
  const int64_t last = frames.back().source_frame;
  std::vector<int64_t> dropped;
  // k and f advance together, so one pass finds the gaps: kept frames 0, 1, 4, 5 leave 2 and 3.
  // This relies on source numbers that do not fall; repeated ones are passed over by the inner
  // loop when f moves on.
  size_t k = 0;
  for (int64_t f = 0; f <= last; ++f) {
    while (k < frames.size() && frames[k].source_frame < f) ++k;
    if (k >= frames.size() || frames[k].source_frame != f) dropped.push_back(f);
  }
  std::string r =
      Line(language, "コマ       採用 %s、落としたもの %s（元のコマ 0-%s のうち。最後の採用コマより後のコマは跡を残しません）",
           {shell::GroupedNumber(static_cast<int64_t>(frames.size())), shell::GroupedNumber(static_cast<int64_t>(dropped.size())),
            std::to_string(last)});
  if (!dropped.empty()) r += indent + Line(language, "落としたコマ: %s", {NumberRuns(dropped, kRunsShown)});
  if (!movie.source_frames_rise) {
    r += indent + Line(language, "注: 待ち時間のため、採用コマのいくつかが前のコマと同じ元のコマになります（reelpack の間隔ではありません）");
  }
  return r;
}

// The frames shown in each second of play, kSecondsPerLine to a line.
std::string FramesPerSecondLines(shell::MessageLanguage language, const std::vector<SecondOfPlay>& seconds) {
  const std::string indent = Indent(language);
  std::string r = indent + shell::TextIn(language, "再生の各秒に表示したコマ:");
  for (size_t i = 0; i < seconds.size(); ++i) {
    // The break comes before a group, the first included, so the heading stands alone on its line.
    // The extra space here and the one put before each entry set the list two columns further in
    // than other continued lines.
    if (i % kSecondsPerLine == 0) r += "\n" + indent + " ";
    const SecondOfPlay& s = seconds[i];
    r += ' ';
    r += std::to_string(s.second);
    r += "s:";
    r += std::to_string(s.frames);
    if (s.ticks < kTicksPerSecond) r += shell::TextIn(language, "（%s のうち）", {SecondsText(s.ticks)});
  }
  return r + "\n";
}

// The seconds shown at fewer than kLowFrameRate frames, or that there are none.
std::string LowSecondsLine(shell::MessageLanguage language, const std::vector<SecondOfPlay>& seconds) {
  const std::string indent = Indent(language);
  std::vector<int64_t> low;
  std::string detail;
  for (const SecondOfPlay& s : seconds) {
    // The rate is scaled to a full second: 10 frames in 30 ticks are 20.0 a second and pass. A
    // last second shorter than half is left out, since one or two frames more or less would swing
    // its rate widely.
    if (s.Judged() && s.Rate() < kLowFrameRate) {
      low.push_back(s.second);
      // This limit counts seconds while NumberRuns counts runs, so 50 slow seconds in a row print
      // as one range but only 40 rates, followed by dots.
      if (low.size() <= kRunsShown) detail += (detail.empty() ? "" : ", ") + std::to_string(s.second) + "s: " + Fixed(s.Rate(), 1);
    }
  }
  if (low.empty()) return indent + Line(language, "毎秒 %s コマを下回った秒はありません", {std::to_string(kLowFrameRate)});
  const auto count = static_cast<int64_t>(low.size());
  return indent +
         shell::CountIn(language, "毎秒 %s コマ未満の秒が %s 個あります: %s（%s）", count,
                        {std::to_string(kLowFrameRate), shell::GroupedNumber(count), NumberRuns(low, kRunsShown),
                         detail + (low.size() > kRunsShown ? ", ..." : "")}) +
         "\n";
}

// How long the picture plays, and how many frames each second shows.
std::string TimingLines(shell::MessageLanguage language, const PlayedMovie& movie) {
  const auto& frames = movie.frames;
  std::string r = Line(language, "時間       画 %s ティック = %s（最後のコマはティック %s に表示、1コマの時間だけ保持）",
                       {shell::GroupedNumber(movie.end_tick), SecondsText(movie.end_tick),
                        shell::GroupedNumber(frames.empty() ? 0 : frames.back().shown_tick)});
  const std::vector<SecondOfPlay> seconds = FramesShownPerSecond(movie);
  // An empty list means the picture has no length, and then neither the per-second list nor a
  // verdict on slow seconds would say anything.
  if (seconds.empty()) return r;
  return r + FramesPerSecondLines(language, seconds) + LowSecondsLine(language, seconds);
}

// The records' sizes, and how much of the stream's range the movie fills.
std::string RecordAndStreamLines(shell::MessageLanguage language, const MovieFiles& files, const PlayedMovie& movie) {
  std::string r;
  if (!movie.frames.empty()) {
    const RecordSizes sizes = MeasureRecords(movie);
    r += Line(language, "レコード   レコードのバイト数: 最小 %s（採用コマ %s）、中央値 %s、最大 %s（採用コマ %s）",
              {shell::GroupedNumber(sizes.smallest), std::to_string(sizes.smallest_entry), shell::GroupedNumber(sizes.median),
               shell::GroupedNumber(sizes.largest), std::to_string(sizes.largest_entry)});
  }
  const int64_t stream_length = static_cast<int64_t>(files.movie.bytes.size());
  // The excess is given in bytes because the percentage is too coarse for it: 12,582,917 of
  // 12,582,912 bytes still prints as 100.0 %.
  const std::string beyond =
      stream_length > format::kStreamRangeBytes
          ? shell::TextIn(language, ": 範囲を %s バイト超えています", {shell::GroupedNumber(stream_length - format::kStreamRangeBytes)})
          : std::string();
  r += Line(language, "ストリーム %s バイト、%s %%（12 MiB の範囲 %s バイトのうち）%s",
            {shell::GroupedNumber(stream_length), Fixed(100.0 * static_cast<double>(stream_length) / format::kStreamRangeBytes, 1),
             shell::GroupedNumber(format::kStreamRangeBytes), beyond});
  return r;
}

// The pieces of both streams against the index's counts, and the notes of reading them.
std::string PieceLines(shell::MessageLanguage language, const MovieFiles& files, const PlayedMovie& movie) {
  const std::string indent = Indent(language);
  std::string r = Line(language, "ピース     %s",
                       {PieceLine(language, "動画のストリーム", files.movie, movie.index.movie_piece_count,
                                  format::kMoviePieceCountOffset)});
  r += indent + PieceLine(language, "音のストリーム", files.sound, movie.index.sound_piece_count, format::kSoundPieceCountOffset) + "\n";
  for (const std::string& note : files.notes) r += indent + Line(language, "注: %s", {note});
  return r;
}

// The sound's length against the picture's.
std::string SoundLine(shell::MessageLanguage language, const MovieFiles& files, const PlayedMovie& movie) {
  if (!files.sound.present) return Line(language, "音         なし（wav.bin も音のピースもありません）");
  // One byte is one sample, so the size of the sound is its length in samples.
  const int64_t samples = static_cast<int64_t>(files.sound.bytes.size());
  // In ticks, to compare with the picture: samples × 60 / 15,700.
  const double sound_ticks = static_cast<double>(samples) * kTicksPerSecond / kSoundSamplesPerSecond;
  // Positive when the sound outlasts the picture: 15,700 samples are 60 ticks, and against a
  // picture of 14 ticks that leaves 46.0 ticks or 0.767 s. Half a tick either way counts as equal,
  // because the picture can only end on a whole tick.
  const double difference = sound_ticks - static_cast<double>(movie.end_tick);
  const std::string against =
      difference > 0.5    ? shell::TextIn(language, "%s 秒長い（%s ティック）", {Fixed(difference / kTicksPerSecond, 3), Fixed(difference, 1)})
      : difference < -0.5 ? shell::TextIn(language, "%s 秒短い（%s ティック）", {Fixed(-difference / kTicksPerSecond, 3), Fixed(-difference, 1)})
                          : shell::TextIn(language, "同じ長さ（差は半ティック以内）");
  return Line(language, "音         %s サンプル = %s 秒（毎秒 %s サンプル）; 画 %s: 音は %s",
              {shell::GroupedNumber(samples), Fixed(static_cast<double>(samples) / kSoundSamplesPerSecond, 3),
               shell::GroupedNumber(kSoundSamplesPerSecond), SecondsText(movie.end_tick), against});
}

}  // namespace

// The order of the calls is the order on the page. FrameLines, TimingLines and
// RecordAndStreamLines cope with a movie that kept no frames, so the report can be made for one.
std::string MovieReport(const MovieFiles& files, const PlayedMovie& movie) {
  // Each line a text of the catalogue in the user's language, its label
  // padded in the text; the numbers and names as the movie gives them.
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  return MovieAndWindowLines(language, files, movie) + FrameLines(language, movie) + TimingLines(language, movie) +
         RecordAndStreamLines(language, files, movie) + PieceLines(language, files, movie) +
         SoundLine(language, files, movie);
}

// Gives both the compared and the kept count, because "all the same" speaks only of the frames
// that were compared.
std::string CheckReport(const SeriesCheck& check, size_t kept_frames) {
  // The summary line in the user's language; the lines of each differing
  // frame are details, as the reasons of messages are.
  const shell::MessageLanguage language = shell::CommandLineLanguage();
  const auto count = static_cast<int64_t>(kept_frames);
  const std::string compared = std::to_string(check.compared()), kept = std::to_string(kept_frames);
  if (check.mismatches().empty()) {
    return shell::CountIn(language, "照合       %s / %s の採用コマを %s と比べました（ウィンドウを色ごとに）: すべて同じ",
                          count, {compared, kept, check.series()}) +
           "\n";
  }
  std::string r =
      shell::CountIn(language, "照合       %s / %s の採用コマを %s と比べました（ウィンドウを色ごとに）: %s コマが違います",
                     count, {compared, kept, check.series(), std::to_string(check.mismatches().size())}) +
      "\n";
  // One line for each differing frame, naming a single pixel with the palette entry and colour on
  // both sides. A colour is one number: red 2, green 3, blue 5 reads as 128 + 24 + 5 = 157.
  for (const FrameMismatch& m : check.mismatches()) {
    const PixelDifference& p = m.pixel;
    r += Indent(language) + FrameLabel(m.frame.source_frame) + " (kept frame " + std::to_string(m.frame.entry) + "): first at window x " +
         std::to_string(p.x) + ", y " + std::to_string(p.y) + ": movie entry " + std::to_string(p.movie_entry) + " colour " +
         std::to_string(p.movie_code) + ", source entry " + std::to_string(p.source_entry) + " colour " +
         std::to_string(p.source_code) + " (colour = red x 64 + green x 8 + blue)\n";
  }
  return r;
}

}  // namespace reelplay
