// Writes the seed corpora of the fuzz targets: small valid inputs made with
// the project's own generators and cores, in each target's input layout.
//
//   make_fuzz_seeds FOLDER     writes FOLDER/<target>/<seed name>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "fuzz/input_layouts.h"
#include "fuzz/scratch_folder.h"
#include "picbake/conversion_run.h"
#include "picbake/test_frames.h"
#include "reelpack/movie_builder.h"
#include "format/movie.h"
#include "reelpack/test_frames.h"
#include "reelplay/png_file.h"
#include "samplegen/samplegen.h"
#include "shell/fake_port.h"
#include "shell/text.h"
#ifdef FUZZ_CLIP_SEEDS
#include "reelmake/mono_wave.h"
#include "samplegen/video_clip.h"
#endif

namespace {

using fuzz::Bytes;

// Builds small inputs for eight fuzz targets, or nine with FUZZ_CLIP_SEEDS, and stores each as one
// file in a folder named after its target. Each Write...Seeds function fills an input struct from
// fuzz/input_layouts.h, or takes a bare BMP, and passes the composed bytes to the SeedWriter that
// main creates and all of them share. Movie seeds pass through more stages: a Series of S05 images
// is made, BuildMovie turns it into a stream and an index, and those go into decoder, bankcut and
// movie folder inputs. Pictures and sounds are computed, not read from outside, and the random
// series start from fixed seeds.
constexpr int kSoundRate = 15700;
constexpr int kOtherSoundRate = 22050;
constexpr int kSoundFrames = 300;
constexpr uint16_t kWalkWindowEnd = 1024;
constexpr uint8_t kWalkStart = 12;  // behind "RIFF", its size and "WAVE"
// RIFF, its size and WAVE take 12 bytes and the "fmt " chunk 8 + 16, so "data" starts at 12 + 24 =
// 36. With a longer "fmt " chunk this offset would be wrong.
constexpr size_t kDataChunkAt = 36; // in a 44-byte-header WAVE file
constexpr size_t kRiffSizeAt = 4;
constexpr uint32_t kLargerInfoHeader = 108;
constexpr int kMovieLevel = 1;
constexpr int kPiecePaddingUnits = 17;  // 17 × 32 KiB: a second piece

// Holds the root folder and the count of files written. It is passed by reference throughout, so
// the total in main covers every group of seeds.
class SeedWriter {
 public:
  explicit SeedWriter(std::filesystem::path root) : root_(std::move(root)) {}

  // The target becomes a subfolder and the name a file in it. A file of the same name is replaced
  // but still counted, so names must be unique within a target for the total to match the files on
  // disk.
  void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(root_ / target);
    std::ofstream out(root_ / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // An ofstream that failed to open stays in a failed state through write, so this check also
    // catches a file that could not be created.
    fuzz::Require(out.good(), "a seed file can be written");
    ++written_;
  }
  int written() const { return written_; }

 private:
  std::filesystem::path root_;
  int written_ = 0;
};

Bytes SampleBmp(int frame, int w, int h) { return samplegen::EncodeBmp(w, h, samplegen::SamplePicture(frame, w, h)); }

void WriteBmpFrameSeeds(SeedWriter& seeds) {
  seeds.Write("bmp_frame", "sample_8x4", SampleBmp(0, 8, 4));
  seeds.Write("bmp_frame", "sample_16x12", SampleBmp(3, 16, 12));
  seeds.Write("bmp_frame", "sample_64x48", SampleBmp(7, 64, 48));
  seeds.Write("bmp_frame", "header108_16x12", picbake::testing::WithInfoHeader(SampleBmp(1, 16, 12), kLargerInfoHeader));
  seeds.Write("bmp_frame", "solid_4x1", picbake::testing::SolidBitmap(4, 1, {200, 40, 90}));
}

void WriteFrameRangeSeeds(SeedWriter& seeds) {
  fuzz::FrameRangeInput three;
  three.frame_count = 3;
  for (int n = 0; n < 3; ++n) three.frames.push_back(SampleBmp(n, 16, 8));
  seeds.Write("frame_range", "three_16x8", fuzz::ComposeFrameRangeInput(three));

  fuzz::FrameRangeInput two;
  two.frame_count = 2;
  two.first_number = 5;
  two.upper_case_names = fuzz::Bit(1);
  // The picture numbers start at first_number, so the two frames are sample pictures 5 and 6.
  for (int n = 5; n < 7; ++n) two.frames.push_back(SampleBmp(n, 32, 16));
  seeds.Write("frame_range", "two_32x16_upper", fuzz::ComposeFrameRangeInput(two));
}

// The WAVE file with a "LIST" chunk between "fmt " and "data".
Bytes WithListChunk(Bytes wave) {
  // A complete chunk of 12 bytes: the id, the little-endian size 4, and 4 bytes of content. The
  // size is even, so no pad byte is needed before the next chunk.
  const Bytes list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'I', 'N', 'F', 'O'};
  wave.insert(wave.begin() + kDataChunkAt, list.begin(), list.end());
  // The RIFF size leaves out its own field and the id before it, hence the 8, and must be taken
  // after the insertion. For 300 mono 16-bit frames the file grows from 44 + 600 to 656 bytes, so
  // 648 is stored, low byte first: 0x88, 0x02, 0, 0.
  const auto riff_size = static_cast<uint32_t>(wave.size() - 8);
  for (int i = 0; i < 4; ++i) wave[kRiffSizeAt + i] = static_cast<uint8_t>(riff_size >> (8 * i));
  return wave;
}

void WriteWaveSeeds(SeedWriter& seeds) {
  struct Form {
    const char* name;
    int channels, bits, rate;
  };
  const Form forms[] = {{"mono8", 1, 8, kSoundRate},
                        {"stereo8", 2, 8, kSoundRate},
                        {"mono16", 1, 16, kSoundRate},
                        {"stereo16", 2, 16, kSoundRate},
                        {"stereo16_22050", 2, 16, kOtherSoundRate}};
  // Flips after each form, so the five files alternate between the two settings: mono8, mono16 and
  // stereo16_22050 go without the walk, stereo8 and stereo16 with it.
  bool walk_for_data = false;
  for (const Form& form : forms) {
    fuzz::WaveInput input;
    input.walk_for_data = walk_for_data;
    input.walk_start = kWalkStart;
    input.walk_window_end = kWalkWindowEnd;
    input.file = samplegen::SampleWave(kSoundFrames, form.channels, form.bits, form.rate);
    seeds.Write("wave", form.name, fuzz::ComposeWaveInput(input));
    walk_for_data = !walk_for_data;
  }
  fuzz::WaveInput listed;
  listed.upper_case_name = true;
  // The inserted chunk moves "data" from offset 36 to 48, so it is no longer at its usual place. A
  // walk from offset 12 meets "fmt ", then "LIST", then "data", well before the window's end at
  // 1024.
  listed.walk_for_data = true;
  listed.walk_start = kWalkStart;
  listed.walk_window_end = kWalkWindowEnd;
  listed.file = WithListChunk(samplegen::SampleWave(kSoundFrames, 1, 16, kSoundRate));
  seeds.Write("wave", "mono16_list_chunk", fuzz::ComposeWaveInput(listed));
}

// ---------------------------------------------------------------------------
// S05 series and the movies built from them.

struct Series {
  std::string name;
  int width = 0, height = 0;
  std::vector<Bytes> files;  // whole S05 images
};

// Frames of runs of few colours, each changed a little from the one before.
Series RandomSeries(const std::string& name, int width, int height, int frames, uint32_t seed) {
  Series series{name, width, height, {}};
  const format::WindowGeometry g = format::MakeWindowGeometry(width, height);
  std::mt19937 rng(seed);
  std::vector<uint8_t> window = reelpack::testing::RandomWindow(g, rng, 4);
  for (int n = 0; n < frames; ++n) {
    series.files.push_back(reelpack::testing::MakeS05(g, window));
    window = reelpack::testing::Changed(window, rng, 10, 4);
  }
  return series;
}

// The sample pictures as picbake converts them.
Series PicbakeSeries(const std::string& name, int width, int height, int frames) {
  const fuzz::ScratchFolder folder;
  for (int n = 0; n < frames; ++n) {
    folder.Write("clip" + shell::FrameNumberText(n) + ".bmp", SampleBmp(n, width, height));
  }
  picbake::ConversionSettings settings;
  settings.source_name = folder.PathOf("clip0000.bmp");
  // The end is the last frame's number, not a count: 3 frames give 2, for clip0000.bmp to
  // clip0002.bmp.
  settings.end = frames - 1;
  settings.output_folder = folder.Prefix();
  shell::FakePort port;
  shell::Tool tool("picbake", shell::kFrameProgramWorkSlots, port);
  fuzz::Require(picbake::RunConversion(settings, tool, 1) == shell::RunOutcome::kSucceeded,
                "picbake converts the sample pictures");
  Series series{name, width, height, {}};
  for (int n = 0; n < frames; ++n) series.files.push_back(folder.Read(shell::FrameNumberText(n) + ".S05"));
  return series;
}

// The palette and the pixel rows of the window's height: what a compact frame holds.
Bytes CompactFrame(const Bytes& s05, int height) {
  Bytes compact(s05.begin() + format::kS05PaletteOffset,
                s05.begin() + format::kS05PaletteOffset + format::kPaletteBytes);
  const auto rows = s05.begin() + format::kS05PixelOffset;
  compact.insert(compact.end(), rows, rows + static_cast<std::ptrdiff_t>(height) * format::kScreenLineBytes);
  return compact;
}

// The compact flag and the form of the frames have to agree, so both come from the same argument.
// The frame count is taken from the files for the same reason.
Bytes MovieSeed(const Series& series, bool compact) {
  fuzz::MovieInput input;
  input.frame_count = static_cast<int>(series.files.size());
  input.window_width = series.width;
  input.window_height = series.height;
  input.compact_frames = compact;
  for (const Bytes& file : series.files) input.frames.push_back(compact ? CompactFrame(file, series.height) : file);
  return fuzz::ComposeMovieInput(input);
}

struct Movie {
  Bytes stream, index;
};

// Follows the builder's order: start once, add the frames numbered from 0, then finish the index.
// Any message from the builder ends in a failed Require, so a returned movie holds every frame of
// the series.
Movie BuildMovie(const Series& series) {
  reelpack::MovieBuild build(1);
  const format::WindowGeometry g = format::MakeWindowGeometry(series.width, series.height);
  fuzz::Require(reelpack::StartMovieBuild(build, g, kMovieLevel).empty(), "a movie build starts");
  // The builder asks this whether to continue its search; answering true each time means the
  // search is never cut short.
  const reelpack::SearchCheck go_on = [](int, int64_t) { return true; };
  for (size_t n = 0; n < series.files.size(); ++n) {
    // A copy, because the builder takes a span of writable bytes and the series is const and used
    // again by the caller.
    Bytes frame = series.files[n];
    std::string message;
    reelpack::AddMovieFrame(build, static_cast<int>(n), std::span<uint8_t>(frame), go_on, message);
    fuzz::Require(message.empty(), "a frame is added");
  }
  const int32_t index_length = reelpack::FinishMovieIndex(build);
  // Only the used part of each buffer is copied: the stream up to the build's position, the index
  // up to the length that finishing it returned. The copies outlive the build.
  return {Bytes(build.stream.data, build.stream.data + build.position),
          Bytes(build.index.begin(), build.index.begin() + index_length)};
}

// ---------------------------------------------------------------------------
// Movie folders: a movie built by reelpack's builder with a sound stream,
// whole and as pieces, in several letter cases.

// wav.bin: unsigned 8-bit samples, a slow saw.
Bytes SoundStream(size_t samples) {
  Bytes sound(samples);
  for (size_t i = 0; i < samples; ++i) sound[i] = static_cast<uint8_t>(64 + (i / 8) % 128);
  return sound;
}

// Letter-case patterns (bit i mod 8: letter i upper case): "IDX00.DAT" as
// reelpack writes it, and two mixtures ("MoV00.BiN", "dEmOiDx00.dAt").
constexpr uint8_t kIndexAsWritten = 0xC7;
constexpr uint8_t kMixedCase = 0x55;
constexpr uint8_t kOtherMixedCase = 0xAA;
constexpr int kSoundSamples = 600;
constexpr uint8_t kSoundPiecesNotFitting = 5;

// The later inputs start as copies of the first and change only what their case needs, so a change
// to the first reaches all four seeds. In letter_case, entry 0 is for the index, 1 for the whole
// movie, 3 for movie pieces and 4 for sound pieces.
void WriteMovieFolderSeeds(SeedWriter& seeds, const Movie& movie) {
  fuzz::MovieFolderInput whole;
  whole.letter_case[0] = kIndexAsWritten;
  whole.check_series = true;
  whole.index = movie.index;
  whole.movie = movie.stream;
  whole.sound = SoundStream(kSoundSamples);
  seeds.Write("movie_folder", "whole_files", fuzz::ComposeMovieFolderInput(whole));

  // One piece each, as bankcut leaves a short movie, named from its stream;
  // one pixel of the check's images differs.
  fuzz::MovieFolderInput pieces = whole;
  pieces.prefixed = true;
  // Absent means only that the whole file is not written. The stream's bytes must stay in the
  // input, since the target cuts the pieces from them.
  pieces.movie_absent = true;
  pieces.sound_absent = true;
  pieces.counts_follow_pieces = true;
  pieces.argument = fuzz::MovieArgument::kMovieFile;
  pieces.movie_pieces.count = 1;
  pieces.sound_pieces.count = 1;
  pieces.letter_case[0] = kOtherMixedCase;
  pieces.letter_case[3] = kMixedCase;
  pieces.letter_case[4] = kOtherMixedCase;
  pieces.differing_pixel = true;
  // The target takes these modulo the kept frames and the window's size. At x = 5 the pixel is in
  // byte 5 / 2 = 2 of its row, and in that byte's low four bits because x is odd.
  pieces.differing_frame = 1;
  pieces.differing_x = 5;
  pieces.differing_y = 3;
  seeds.Write("movie_folder", "one_piece_each_prefixed", fuzz::ComposeMovieFolderInput(pieces));

  // Two movie pieces beside the whole stream, found from the index's name.
  fuzz::MovieFolderInput two = whole;
  two.counts_follow_pieces = true;
  two.argument = fuzz::MovieArgument::kIndexFile;
  // The target pads a short stream with zeros until the first piece is full and the second has at
  // least one byte. As the index then counts two pieces and the first is there, the pieces are
  // expected to be read although the whole stream is present too.
  two.movie_pieces.count = 2;
  two.letter_case[1] = kOtherMixedCase;
  two.letter_case[3] = kMixedCase;
  seeds.Write("movie_folder", "two_movie_pieces_and_whole", fuzz::ComposeMovieFolderInput(two));

  // A sound piece count that does not fit wav.bin, found from a sound piece's name.
  fuzz::MovieFolderInput misfit = whole;
  misfit.argument = fuzz::MovieArgument::kFirstSoundPiece;
  // Written straight into the index, so counts_follow_pieces must not be set here: the target
  // would overwrite this byte with the input's own piece count.
  misfit.index[format::kSoundPieceCountOffset] = kSoundPiecesNotFitting;
  seeds.Write("movie_folder", "sound_count_not_fitting", fuzz::ComposeMovieFolderInput(misfit));
}

void WriteMovieSeeds(SeedWriter& seeds) {
  // The order matters below: the first series supplies the bankcut movie and the last one the
  // movie folder seeds.
  const std::vector<Series> all = {RandomSeries("random_16x16", 16, 16, 3, 1),
                                   RandomSeries("random_40x17", 40, 17, 3, 2),
                                   PicbakeSeries("sample_64x32", 64, 32, 3)};
  for (const Series& series : all) {
    seeds.Write("s05_movie", series.name + "_compact", MovieSeed(series, true));
    const Movie movie = BuildMovie(series);
    seeds.Write("stream_decoder", series.name, fuzz::ComposeDecoderInput({series.height, movie.index, movie.stream}));
  }
  // One series of whole S05 images, as picbake writes them.
  Series whole = PicbakeSeries("sample_32x16", 32, 16, 1);
  seeds.Write("s05_movie", "sample_32x16_whole", MovieSeed(whole, false));

  const Movie movie = BuildMovie(all.front());
  const Bytes sound = samplegen::SampleWave(kSoundFrames, 1, 8, kSoundRate);
  // The base of the three bankcut seeds; the other two are copies that differ only in names or in
  // padding.
  fuzz::SplitInput plain;
  plain.movie = movie.stream;
  plain.sound = sound;
  plain.index = movie.index;
  seeds.Write("bankcut", "plain", fuzz::ComposeSplitInput(plain));
  fuzz::SplitInput prefixed = plain;
  prefixed.prefixed = true;
  prefixed.upper_case_names = true;
  seeds.Write("bankcut", "prefixed_upper_case", fuzz::ComposeSplitInput(prefixed));
  fuzz::SplitInput two_pieces = plain;
  two_pieces.movie_padding_units = kPiecePaddingUnits;
  two_pieces.sound_padding_units = kPiecePaddingUnits;
  seeds.Write("bankcut", "two_pieces_each", fuzz::ComposeSplitInput(two_pieces));

  WriteMovieFolderSeeds(seeds, BuildMovie(all.back()));
}

// ---------------------------------------------------------------------------
// Clips: tiny files of the containers and codecs a user's videos come in,
// written with FFmpeg's libraries (samplegen's video writer), a sound file
// and a still picture.

#ifdef FUZZ_CLIP_SEEDS
constexpr int kClipWidth = 64;
constexpr int kClipHeight = 48;
constexpr int kClipFrames = 8;
constexpr int kClipSoundRate = 44100;
constexpr int kPcmSoundRate = 11025;  // uncompressed: few samples keep the seed small
constexpr int64_t kClipSoundMs = 300;
constexpr int kClipSoundSteps = 123;  // × 128 samples: about a second at 15,700 a second
constexpr int kStereoWaveRate = 22050;
constexpr int kStereoWaveFrames = kStereoWaveRate / 10;
constexpr int kStillWidth = 32;
constexpr int kStillHeight = 24;

// The index of an extension in the clip layout's list.
int ExtensionChoice(std::string_view extension) {
  for (int i = 0; i < fuzz::kClipExtensionChoices; ++i) {
    if (extension == fuzz::kClipExtensions[i]) return i;
  }
  fuzz::Require(false, "a clip extension of the layout");
  return 0;
}

Bytes ClipSeed(std::string_view extension, int fit, int start_steps, Bytes file) {
  fuzz::ClipInput input;
  input.extension = ExtensionChoice(extension);
  input.start_steps = start_steps;
  input.pictures = fuzz::kMostPicturesTaken;
  input.fit = fit;
  input.forced_width_steps = 1;
  input.forced_height_steps = 1;
  // Ties the thread setting to the fit, so the forms cover both: fits 1 and 3 turn it on, 0 and 2
  // leave it off.
  input.threads = fit % 2 == 1;
  input.sound_steps = kClipSoundSteps;
  input.file = std::move(file);
  return fuzz::ComposeClipInput(input);
}

void WriteClipSeeds(SeedWriter& seeds) {
  struct Form {
    const char* name;
    const char* extension;
    const char* video_codec;
    const char* sound_codec;
    int fit;                  // reelmake::Fit as a number
    // The largest value, 2, starts at 200 ms, still inside the 300 ms of sound.
    int start_steps;          // × 100 ms
    int sound_rate, sound_channels;  // rate 0: no sound
  };
  const Form forms[] = {
      {"mp4_mpeg4_aac", ".mp4", "mpeg4", "aac", 0, 0, kClipSoundRate, 2},
      {"mp4_h264_aac", ".mp4", "libx264", "aac", 1, 1, kClipSoundRate, 2},
      {"mkv_ffv1_pcm", ".mkv", "ffv1", "pcm_s16le", 1, 2, kPcmSoundRate, 1},
      {"avi_mjpeg_pcm", ".avi", "mjpeg", "pcm_s16le", 3, 0, kPcmSoundRate, 1},
      {"mov_mpeg4", ".mov", "mpeg4", "", 2, 1, 0, 0},
      {"webm_vp8_vorbis", ".webm", "libvpx", "libvorbis", 0, 0, kClipSoundRate, 2},
  };
  const fuzz::ScratchFolder folder;
  for (const Form& form : forms) {
    samplegen::VideoClipPlan plan;
    plan.width = kClipWidth;
    plan.height = kClipHeight;
    plan.video_codec = form.video_codec;
    plan.frame_times = samplegen::EvenFrameTimes(30, 1, kClipFrames);
    // Writes three bytes per pixel by index and does not resize, so rgb must already hold 3 ×
    // width × height bytes when this is called.
    plan.draw = [](int n, int width, int height, std::vector<uint8_t>& rgb) {
      const std::vector<samplegen::Rgb> picture = samplegen::SamplePicture(n, width, height);
      for (size_t i = 0; i < picture.size(); ++i) {
        rgb[3 * i] = picture[i].r;
        rgb[3 * i + 1] = picture[i].g;
        rgb[3 * i + 2] = picture[i].b;
      }
    };
    if (form.sound_rate > 0) {
      plan.sound_rate = form.sound_rate;
      plan.sound_channels = form.sound_channels;
      plan.sound_ms = kClipSoundMs;
      plan.sound_codec = form.sound_codec;
    }
    // The name depends on the extension alone, so both MP4 forms use clip.mp4. Each clip must
    // therefore be read back before the next form is written.
    const std::string name = std::string("clip") + form.extension;
    const std::string message = samplegen::WriteVideoClip(folder.PathOf(name), plan);
    if (!message.empty()) {
      std::printf("no seed %s: %s\n", form.name, message.c_str());  // an encoder this FFmpeg lacks
      // Skipping the read matters as well as the write: a clip.mp4 left by an earlier form could
      // otherwise be stored under this form's name.
      continue;
    }
    seeds.Write("clip_reader", form.name, ClipSeed(form.extension, form.fit, form.start_steps, folder.Read(name)));
  }

  // Sound alone: the movie's own rate, and stereo at another.
  std::vector<int16_t> samples(static_cast<size_t>(reelmake::kSoundRate) / 10);
  // A saw from -16384 to 63 × 512 - 16384 = 15872, repeating every 64 samples. The index is
  // unsigned, so the subtraction wraps for the lower half of the saw; the cast to 16 bits brings
  // back the negative value, as for i = 0, which gives -16384.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 64) * 512 - 16384);
  seeds.Write("clip_reader", "wav_mono_15700", ClipSeed(".wav", 0, 0, reelmake::MonoWave(samples, reelmake::kSoundRate)));
  seeds.Write("clip_reader", "wav_stereo_22050", ClipSeed(".wav", 0, 0, samplegen::SampleWave(kStereoWaveFrames, 2, 16, kStereoWaveRate)));

  // A still picture.
  std::vector<uint8_t> rgb;
  for (const samplegen::Rgb& pixel : samplegen::SamplePicture(0, kStillWidth, kStillHeight)) rgb.insert(rgb.end(), {pixel.r, pixel.g, pixel.b});
  Bytes png;
  // An empty text from the encoder means success. On a message the still picture is left out and
  // the run goes on, as with a clip that cannot be encoded.
  if (reelplay::EncodeRgbPng(kStillWidth, kStillHeight, rgb, png).empty()) seeds.Write("clip_reader", "png_still", ClipSeed(".png", 1, 0, png));
}
#endif

// ---------------------------------------------------------------------------
// Clip times: texts as --start and --duration take them, each with a time a
// file may give.

void WriteClipTimeSeeds(SeedWriter& seeds) {
  struct Seed {
    const char* name;
    const char* text;
    // Independent of the text: "0:01:30.5" is 90.5 seconds but is paired with 3'600'000'000. The
    // last entry gives a negative time.
    int64_t any_time;
  };
  const Seed list[] = {
      {"seconds", "90", 90'000'000},
      {"minutes_fraction", "1:30.25", 4'033'333},
      {"hours", "0:01:30.5", 3'600'000'000},
      {"fraction_only", "0.000001", -1},
  };
  for (const Seed& seed : list) {
    fuzz::ClipTimeInput input;
    input.any_time = seed.any_time;
    // Copies the characters without the terminating zero, which would otherwise become part of the
    // text to be parsed.
    input.text.assign(seed.text, seed.text + std::string_view(seed.text).size());
    seeds.Write("clip_time", seed.name, fuzz::ComposeClipTimeInput(input));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
    return 2;
  }
  // Created once, before any seeds are written, so that the count runs across all the groups.
  SeedWriter seeds(argv[1]);
  WriteBmpFrameSeeds(seeds);
  WriteFrameRangeSeeds(seeds);
  WriteWaveSeeds(seeds);
  WriteMovieSeeds(seeds);
#ifdef FUZZ_CLIP_SEEDS
  WriteClipSeeds(seeds);
#endif
  WriteClipTimeSeeds(seeds);
  // Counts files written, not seeds planned: 31 without the clips and up to 40 with them, fewer
  // when an encoder is not available.
  std::printf("%d seeds in %s\n", seeds.written(), argv[1]);
  return 0;
}
