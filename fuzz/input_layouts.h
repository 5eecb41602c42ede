// How each fuzz target reads its input, and the writer that makes seed inputs
// of the same layout (Read... and Compose... are each other's inverse for
// values in range).
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "fuzz/fuzz_input.h"

namespace fuzz {

// Option bits.
inline constexpr uint8_t Bit(int n) { return static_cast<uint8_t>(1u << n); }
inline bool HasBit(uint8_t options, int n) { return (options & Bit(n)) != 0; }

// ---------------------------------------------------------------------------
// fuzz_frame_range: a series of BMP frames in a folder, loaded as one range.
//
// | Byte | Meaning                                                         |
// |------|-----------------------------------------------------------------|
// | 0    | frame count: value mod 3 + 1                                    |
// | 1    | number of the first frame: value mod 10                         |
// | 2    | bit i: frame i is stored as "CLIPnnnn.BMP" instead of clipnnnn.bmp |
// | 3    | bit i (0-2): frame i is not written; bit 4 + i: a folder stands in its place |
// | then | one piece per frame: the file's bytes                           |
inline constexpr int kMaxRangeFrames = 3;
inline constexpr int kFirstNumberChoices = 10;
inline constexpr int kFolderBitsFrom = 4;

struct FrameRangeInput {
  int frame_count = 1;
  int first_number = 0;
  uint8_t upper_case_names = 0;
  uint8_t absent_frames = 0;
  uint8_t folder_frames = 0;
  std::vector<Bytes> frames;
};

inline FrameRangeInput ReadFrameRangeInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  FrameRangeInput input;
  input.frame_count = in.Byte() % kMaxRangeFrames + 1;
  input.first_number = in.Byte() % kFirstNumberChoices;
  input.upper_case_names = in.Byte();
  const uint8_t missing = in.Byte();
  input.absent_frames = missing & 0x0F;
  input.folder_frames = static_cast<uint8_t>(missing >> kFolderBitsFrom);
  for (int i = 0; i < input.frame_count; ++i) input.frames.push_back(in.Piece());
  return input;
}

inline Bytes ComposeFrameRangeInput(const FrameRangeInput& input) {
  const Bytes options = {static_cast<uint8_t>(input.frame_count - 1), static_cast<uint8_t>(input.first_number),
                         input.upper_case_names,
                         static_cast<uint8_t>(input.absent_frames | input.folder_frames << kFolderBitsFrom)};
  return ComposeInput(options, input.frames);
}

// ---------------------------------------------------------------------------
// fuzz_wave: a WAVE file converted by tonecast, and a chunk walk over it.
//
// | Byte  | Meaning                                                          |
// |-------|------------------------------------------------------------------|
// | 0     | bit 0: the file is stored as "IN.WAV" while the run is given "in.wav" |
// |       | bit 1: the file name given to the run ends in blanks             |
// |       | bit 2: the walk looks for "data" (else "fmt ")                   |
// | 1     | where the walk starts                                            |
// | 2, 3  | where headers may start no more (u16)                            |
// | rest  | the WAVE file                                                    |
struct WaveInput {
  bool upper_case_name = false;
  bool trailing_blanks = false;
  bool walk_for_data = false;
  uint8_t walk_start = 0;
  uint16_t walk_window_end = 0;
  Bytes file;
};

inline WaveInput ReadWaveInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  WaveInput input;
  const uint8_t flags = in.Byte();
  input.upper_case_name = HasBit(flags, 0);
  input.trailing_blanks = HasBit(flags, 1);
  input.walk_for_data = HasBit(flags, 2);
  input.walk_start = in.Byte();
  input.walk_window_end = in.U16();
  input.file = in.Rest();
  return input;
}

inline Bytes ComposeWaveInput(const WaveInput& input) {
  const auto flags = static_cast<uint8_t>((input.upper_case_name ? Bit(0) : 0) |
                                          (input.trailing_blanks ? Bit(1) : 0) | (input.walk_for_data ? Bit(2) : 0));
  const Bytes options = {flags, input.walk_start, static_cast<uint8_t>(input.walk_window_end & 0xFF),
                         static_cast<uint8_t>(input.walk_window_end >> 8)};
  return ComposeInputWithRest(options, {}, input.file);
}

// ---------------------------------------------------------------------------
// fuzz_s05_movie: an S05 series built into a movie at level 1.
//
// | Byte | Meaning                                                          |
// |------|------------------------------------------------------------------|
// | 0    | frame count: value mod 3 + 1                                     |
// | 1    | window width: 16 + 2 × (value mod 121)                           |
// | 2    | window height: 16 + value mod 197                                |
// | 3    | bit 0: compact frames (below)                                    |
// | then | one piece per frame                                              |
//
// A compact frame is its 32 palette bytes followed by the start of the pixel
// area; it becomes a full S05 image with those bytes in place and zeros
// elsewhere, so small inputs still reach the encoder. Other frames are
// written as they are, short ones included.
inline constexpr int kMaxMovieFrames = 3;
inline constexpr int kMinWindowWidth = 16;
inline constexpr int kWidthChoices = 121;
inline constexpr int kMinWindowHeight = 16;
inline constexpr int kHeightChoices = 197;

struct MovieInput {
  int frame_count = 1;
  int window_width = kMinWindowWidth;
  int window_height = kMinWindowHeight;
  bool compact_frames = false;
  std::vector<Bytes> frames;
};

inline MovieInput ReadMovieInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  MovieInput input;
  input.frame_count = in.Byte() % kMaxMovieFrames + 1;
  input.window_width = kMinWindowWidth + 2 * (in.Byte() % kWidthChoices);
  input.window_height = kMinWindowHeight + in.Byte() % kHeightChoices;
  input.compact_frames = HasBit(in.Byte(), 0);
  for (int i = 0; i < input.frame_count; ++i) input.frames.push_back(in.Piece());
  return input;
}

inline Bytes ComposeMovieInput(const MovieInput& input) {
  const Bytes options = {static_cast<uint8_t>(input.frame_count - 1),
                         static_cast<uint8_t>((input.window_width - kMinWindowWidth) / 2),
                         static_cast<uint8_t>(input.window_height - kMinWindowHeight),
                         static_cast<uint8_t>(input.compact_frames ? Bit(0) : 0)};
  return ComposeInput(options, input.frames);
}

// ---------------------------------------------------------------------------
// fuzz_stream_decoder: a movie stream and its index played back.
//
// | Byte  | Meaning                                            |
// |-------|----------------------------------------------------|
// | 0     | the window height given to the decoder (0..255)    |
// | piece | the index "IDX00.DAT"                              |
// | rest  | the stream "mov.bin"                               |
struct DecoderInput {
  int window_height = 0;
  Bytes index;
  Bytes stream;
};

inline DecoderInput ReadDecoderInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  DecoderInput input;
  input.window_height = in.Byte();
  input.index = in.Piece();
  input.stream = in.Rest();
  return input;
}

inline Bytes ComposeDecoderInput(const DecoderInput& input) {
  return ComposeInputWithRest({static_cast<uint8_t>(input.window_height)}, {input.index}, input.stream);
}

// ---------------------------------------------------------------------------
// fuzz_bankcut: "mov.bin", "wav.bin" and "IDX00.DAT" in a folder, split.
//
// | Byte | Meaning                                                            |
// |------|--------------------------------------------------------------------|
// | 0    | bit 0: every name starts with "demo"                               |
// |      | bit 1: the streams are stored as "MOV.BIN", "WAV.BIN", the index as "idx00.dat" |
// |      | bit 2: no sound stream; bit 3: no index; bit 5: no movie stream     |
// |      | bit 4: the name given to the run ends in a blank                   |
// | 1    | zero bytes added behind the movie stream: value mod 40 × 32 KiB     |
// | 2    | the same for the sound stream                                      |
// | then | three pieces: movie stream, sound stream, index                    |
inline constexpr int kPaddingChoices = 40;
inline constexpr size_t kPaddingUnit = 32768;

struct SplitInput {
  bool prefixed = false;
  bool upper_case_names = false;
  bool sound_absent = false;
  bool index_absent = false;
  bool trailing_blank = false;
  bool movie_absent = false;
  int movie_padding_units = 0;
  int sound_padding_units = 0;
  Bytes movie, sound, index;
};

inline SplitInput ReadSplitInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  SplitInput input;
  const uint8_t flags = in.Byte();
  input.prefixed = HasBit(flags, 0);
  input.upper_case_names = HasBit(flags, 1);
  input.sound_absent = HasBit(flags, 2);
  input.index_absent = HasBit(flags, 3);
  input.trailing_blank = HasBit(flags, 4);
  input.movie_absent = HasBit(flags, 5);
  input.movie_padding_units = in.Byte() % kPaddingChoices;
  input.sound_padding_units = in.Byte() % kPaddingChoices;
  input.movie = in.Piece();
  input.sound = in.Piece();
  input.index = in.Piece();
  return input;
}

inline Bytes ComposeSplitInput(const SplitInput& input) {
  const auto flags = static_cast<uint8_t>(
      (input.prefixed ? Bit(0) : 0) | (input.upper_case_names ? Bit(1) : 0) | (input.sound_absent ? Bit(2) : 0) |
      (input.index_absent ? Bit(3) : 0) | (input.trailing_blank ? Bit(4) : 0) | (input.movie_absent ? Bit(5) : 0));
  const Bytes options = {flags, static_cast<uint8_t>(input.movie_padding_units),
                         static_cast<uint8_t>(input.sound_padding_units)};
  return ComposeInput(options, {input.movie, input.sound, input.index});
}

// ---------------------------------------------------------------------------
// fuzz_movie_folder: a finished movie's folder as reelplay finds, joins,
// plays, checks and reports it.
//
// | Byte | Meaning                                                              |
// |------|----------------------------------------------------------------------|
// | 0    | bit 0: every name starts with "demo"; bit 1: no index; bit 2: no mov.bin; |
// |      | bit 3: no wav.bin; bit 4: index bytes 3 and 4 are set to the piece counts written; |
// |      | bits 5-6: the argument: the folder, mov.bin, IDX00.DAT or wav00.BIN (with the prefix); |
// |      | bit 7: the argument ends in a blank                                  |
// | 1    | movie pieces: bits 0-1 how many are written (0-3); bits 2-3 which one is |
// |      | damaged (mod their number): bit 4 it is missing, bit 5 it is a byte short, |
// |      | bit 6 a zero byte longer                                             |
// | 2    | the same for the sound pieces                                        |
// | 3-7  | letter case of the index, mov.bin, wav.bin, the movie pieces, the sound |
// |      | pieces: letter i of the name (prefix included) is upper case when bit i mod 8 is set |
// | 8    | bit 0: the kept frames are checked against S05 images made from their own |
// |      | windows; bit 1: one pixel of one of those images differs               |
// | 9    | which kept frame's image differs (mod their number)                  |
// | 10   | the differing pixel's x (mod the window's width), 11 its y (mod its height) |
// | then | three pieces: the index, the movie stream, the sound stream          |
//
// With n pieces written, a stream is cut as bankcut cuts it after zeros are
// added behind it up to (n - 1) × 512 KiB + 1 bytes, so a small input still
// gives full pieces; the whole files hold the stream as it is.
inline constexpr int kMostPiecesWritten = 3;
inline constexpr int kArgumentShift = 5;
inline constexpr int kArgumentChoices = 4;
inline constexpr int kDamagedPieceShift = 2;
inline constexpr int kNameKinds = 5;  // index, mov.bin, wav.bin, movie pieces, sound pieces

enum class MovieArgument { kFolder = 0, kMovieFile, kIndexFile, kFirstSoundPiece };
enum class PieceDamage { kNone, kMissing, kShort, kLong };

struct PieceSet {
  int count = 0;        // pieces written
  int damaged = 0;      // which one is damaged
  PieceDamage damage = PieceDamage::kNone;
};

struct MovieFolderInput {
  bool prefixed = false;
  bool index_absent = false;
  bool movie_absent = false;
  bool sound_absent = false;
  bool counts_follow_pieces = false;
  MovieArgument argument = MovieArgument::kFolder;
  bool trailing_blank = false;
  PieceSet movie_pieces, sound_pieces;
  uint8_t letter_case[kNameKinds] = {};
  bool check_series = false;
  bool differing_pixel = false;
  uint8_t differing_frame = 0, differing_x = 0, differing_y = 0;
  Bytes index, movie, sound;
};

inline PieceSet ReadPieceSet(uint8_t value) {
  PieceSet set;
  set.count = value & 3;
  set.damaged = (value >> kDamagedPieceShift) & 3;
  set.damage = HasBit(value, 4)   ? PieceDamage::kMissing
               : HasBit(value, 5) ? PieceDamage::kShort
               : HasBit(value, 6) ? PieceDamage::kLong
                                  : PieceDamage::kNone;
  return set;
}

inline uint8_t ComposePieceSet(const PieceSet& set) {
  const uint8_t damage = set.damage == PieceDamage::kMissing ? Bit(4)
                         : set.damage == PieceDamage::kShort ? Bit(5)
                         : set.damage == PieceDamage::kLong  ? Bit(6)
                                                             : 0;
  return static_cast<uint8_t>(set.count | set.damaged << kDamagedPieceShift | damage);
}

inline MovieFolderInput ReadMovieFolderInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  MovieFolderInput input;
  const uint8_t flags = in.Byte();
  input.prefixed = HasBit(flags, 0);
  input.index_absent = HasBit(flags, 1);
  input.movie_absent = HasBit(flags, 2);
  input.sound_absent = HasBit(flags, 3);
  input.counts_follow_pieces = HasBit(flags, 4);
  input.argument = static_cast<MovieArgument>((flags >> kArgumentShift) % kArgumentChoices);
  input.trailing_blank = HasBit(flags, 7);
  input.movie_pieces = ReadPieceSet(in.Byte());
  input.sound_pieces = ReadPieceSet(in.Byte());
  for (uint8_t& pattern : input.letter_case) pattern = in.Byte();
  const uint8_t check = in.Byte();
  input.check_series = HasBit(check, 0);
  input.differing_pixel = HasBit(check, 1);
  input.differing_frame = in.Byte();
  input.differing_x = in.Byte();
  input.differing_y = in.Byte();
  input.index = in.Piece();
  input.movie = in.Piece();
  input.sound = in.Piece();
  return input;
}

inline Bytes ComposeMovieFolderInput(const MovieFolderInput& input) {
  const auto flags = static_cast<uint8_t>(
      (input.prefixed ? Bit(0) : 0) | (input.index_absent ? Bit(1) : 0) | (input.movie_absent ? Bit(2) : 0) |
      (input.sound_absent ? Bit(3) : 0) | (input.counts_follow_pieces ? Bit(4) : 0) |
      static_cast<int>(input.argument) << kArgumentShift | (input.trailing_blank ? Bit(7) : 0));
  Bytes options = {flags, ComposePieceSet(input.movie_pieces), ComposePieceSet(input.sound_pieces)};
  options.insert(options.end(), std::begin(input.letter_case), std::end(input.letter_case));
  options.push_back(static_cast<uint8_t>((input.check_series ? Bit(0) : 0) | (input.differing_pixel ? Bit(1) : 0)));
  options.insert(options.end(), {input.differing_frame, input.differing_x, input.differing_y});
  return ComposeInput(options, {input.index, input.movie, input.sound});
}

// ---------------------------------------------------------------------------
// fuzz_clip_reader: a video file as reelmake probes and decodes it.
//
// | Byte | Meaning                                                              |
// |------|----------------------------------------------------------------------|
// | 0    | the file's extension: value mod 8 of .mp4 .mkv .avi .wav .png .mov .webm .mpg |
// | 1    | where pictures and sound start: (value mod 16) × 100 ms of clip time |
// | 2    | pictures wanted at most: value mod 8 + 1                             |
// | 3    | bits 0-1: the fit (contain, cover, stretch, a forced size); the forced size |
// |      | is 16 + 16 × (bits 2-3) wide and 16 + 16 × (bits 4-5) high; bit 6:   |
// |      | the pictures are decoded and scaled on 3 threads (else on the caller's) |
// | 4    | sound samples wanted: value × 128 (at most 32,640, about 2 s)        |
// | 5    | the sound track asked for: value mod 4 (0: the file's default)       |
// | rest | the file                                                             |
inline constexpr const char* kClipExtensions[] = {".mp4", ".mkv", ".avi", ".wav", ".png", ".mov", ".webm", ".mpg"};
inline constexpr int kClipExtensionChoices = 8;
inline constexpr int kStartChoices = 16;
inline constexpr int64_t kStartStepMicroseconds = 100000;
inline constexpr int kMostPicturesTaken = 8;
inline constexpr int kForcedSideBase = 16;
inline constexpr int kForcedSideStep = 16;
inline constexpr int kSoundSampleStep = 128;
inline constexpr int kSideBySideThreads = 3;
inline constexpr int kTrackChoices = 4;

struct ClipInput {
  int extension = 0;   // into kClipExtensions
  int start_steps = 0; // × kStartStepMicroseconds
  int pictures = 1;    // 1..kMostPicturesTaken
  int fit = 0;         // reelmake::Fit as a number
  int forced_width_steps = 0, forced_height_steps = 0;
  bool threads = false; // kSideBySideThreads, else 1
  int sound_steps = 0; // × kSoundSampleStep samples
  int track = 0;       // 0: the default
  Bytes file;
};

inline ClipInput ReadClipInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  ClipInput input;
  input.extension = in.Byte() % kClipExtensionChoices;
  input.start_steps = in.Byte() % kStartChoices;
  input.pictures = in.Byte() % kMostPicturesTaken + 1;
  const uint8_t shape = in.Byte();
  input.fit = shape & 3;
  input.forced_width_steps = (shape >> 2) & 3;
  input.forced_height_steps = (shape >> 4) & 3;
  input.threads = HasBit(shape, 6);
  input.sound_steps = in.Byte();
  input.track = in.Byte() % kTrackChoices;
  input.file = in.Rest();
  return input;
}

inline Bytes ComposeClipInput(const ClipInput& input) {
  const Bytes options = {static_cast<uint8_t>(input.extension), static_cast<uint8_t>(input.start_steps),
                         static_cast<uint8_t>(input.pictures - 1),
                         static_cast<uint8_t>(input.fit | input.forced_width_steps << 2 | input.forced_height_steps << 4 |
                                              (input.threads ? Bit(6) : 0)),
                         static_cast<uint8_t>(input.sound_steps), static_cast<uint8_t>(input.track)};
  return ComposeInputWithRest(options, {}, input.file);
}

// ---------------------------------------------------------------------------
// fuzz_clip_time: reelmake's clip times (--start, --duration) and the
// picture counts made from them.
//
// | Byte | Meaning                                                         |
// |------|-----------------------------------------------------------------|
// | 0-7  | a time in microseconds (i64, little-endian) as a file may give it |
// | rest | the text read as a time                                         |
inline constexpr int kTimeBytes = 8;

struct ClipTimeInput {
  int64_t any_time = 0;
  Bytes text;
};

inline ClipTimeInput ReadClipTimeInput(const uint8_t* data, size_t size) {
  InputReader in(data, size);
  ClipTimeInput input;
  uint64_t bits = 0;
  for (int i = 0; i < kTimeBytes; ++i) bits |= static_cast<uint64_t>(in.Byte()) << (8 * i);
  input.any_time = static_cast<int64_t>(bits);
  input.text = in.Rest();
  return input;
}

inline Bytes ComposeClipTimeInput(const ClipTimeInput& input) {
  Bytes options;
  for (int i = 0; i < kTimeBytes; ++i) options.push_back(static_cast<uint8_t>(static_cast<uint64_t>(input.any_time) >> (8 * i)));
  return ComposeInputWithRest(options, {}, input.text);
}

}  // namespace fuzz
