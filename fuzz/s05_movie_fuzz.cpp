// An S05 series as reelpack reads it: the frames are written into a folder and
// built into a movie at level 1 (loading, palette order, encoding, pacing).
// A finished movie must decode back: every kept frame shows its source
// frame's colours in every window pixel.
//
// Input: see ReadMovieInput in fuzz/input_layouts.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "format/names.h"
#include "fuzz/input_layouts.h"
#include "fuzz/scratch_folder.h"
#include "reelpack/build_run.h"
#include "format/movie.h"
#include "format/movie_decoder.h"
#include "shell/fake_port.h"
#include "shell/text.h"

namespace {

constexpr int kLevel = 1;
constexpr std::string_view kFirstFrameField = "0000.s05";
// Subtracting this from the index size leaves only the kept frames' entries, so an index of
// exactly this size holds no frames.
constexpr size_t kIndexFixedBytes = format::kIndexHeaderBytes + format::kFrameEntryBytes;  // header + end entry
constexpr int kTicksPerSourceFrame = 2;

// A compact frame in place in an otherwise zero S05 image.
fuzz::Bytes ExpandCompactFrame(const fuzz::Bytes& compact) {
  fuzz::Bytes file(format::kS05FileSize, 0);
  // A compact frame starts with the palette, although the palette lies behind the pixels in the
  // file. Input shorter than a palette leaves the rest of it zero and has no pixel bytes.
  const size_t palette_bytes = std::min<size_t>(compact.size(), format::kPaletteBytes);
  std::copy_n(compact.begin(), palette_bytes, file.begin() + format::kS05PaletteOffset);
  const size_t pixel_room = format::kS05PaletteOffset - format::kS05PixelOffset;
  // The subtraction cannot wrap, as palette_bytes is at most compact.size(). The cap drops surplus
  // input that would otherwise run over the palette just written.
  const size_t pixel_bytes = std::min(compact.size() - palette_bytes, pixel_room);
  std::copy_n(compact.begin() + static_cast<std::ptrdiff_t>(palette_bytes), pixel_bytes,
              file.begin() + format::kS05PixelOffset);
  return file;
}

std::vector<fuzz::Bytes> SeriesFiles(const fuzz::MovieInput& input) {
  std::vector<fuzz::Bytes> files;
  for (const fuzz::Bytes& frame : input.frames) {
    // Compact frames always come out at full file size. Other frames keep their input length, so
    // only they can lead to the short-frame failure expected below.
    files.push_back(input.compact_frames ? ExpandCompactFrame(frame) : frame);
  }
  return files;
}

uint16_t PaletteColour(const uint8_t* palette, int index) {
  // Colours are stored high byte first: 0x07, 0x70 gives 0x0770.
  return static_cast<uint16_t>(palette[2 * index] << 8 | palette[2 * index + 1]);
}

// Every window pixel of the decoded frame has its source pixel's colour.
void RequireSameColours(const format::WindowGeometry& g, const format::DecodedFrame& decoded,
                        const fuzz::Bytes& source) {
  // Nothing here checks the source's length, so the caller must pass files of at least
  // kS05FileSize bytes.
  const uint8_t* source_palette = source.data() + format::kS05PaletteOffset;
  for (int r = 0; r < g.height; ++r) {
    for (int b = 0; b < g.row_bytes; ++b) {
      // The decoded window is packed, with rows row_bytes apart, while source rows are a whole
      // screen line apart. Both start at the top left, so the same r and b name the same pixels.
      const uint8_t shown = decoded.window[static_cast<size_t>(r) * g.row_bytes + b];
      const uint8_t wanted = source[format::kS05PixelOffset + static_cast<size_t>(r) * format::kScreenLineBytes + b];
      // A byte holds two 4-bit palette indices, so 0x3A stands for entries 3 and 10. Colours are
      // compared, not indices, because the build may reorder the palette.
      for (const int shift : {4, 0}) {
        fuzz::Require(PaletteColour(decoded.palette.data(), (shown >> shift) & 0x0F) ==
                          PaletteColour(source_palette, (wanted >> shift) & 0x0F),
                      "a decoded pixel has its source pixel's colour");
      }
    }
  }
}

void RequireMovieDecodesToSources(const fuzz::MovieInput& input, const std::vector<fuzz::Bytes>& files,
                                  const fuzz::ScratchFolder& folder, const std::string& message) {
  const fuzz::Bytes stream = folder.Read(std::string(format::kMovieStreamName));
  const fuzz::Bytes index = folder.Read(std::string(format::kMovieIndexName));
  // The size comparison comes first because the unsigned subtraction after it would wrap on a
  // shorter index.
  fuzz::Require(index.size() >= kIndexFixedBytes && (index.size() - kIndexFixedBytes) % format::kFrameEntryBytes == 0,
                "index of header, entries and end entry");
  const size_t entries = (index.size() - kIndexFixedBytes) / format::kFrameEntryBytes;
  fuzz::Require(message == std::to_string(entries) + std::string(reelpack::kFramesMadeSuffix),
                "the message counts the kept frames");

  std::vector<format::DecodedFrame> decoded;
  fuzz::Require(format::DecodeMovie(stream, index, input.window_height, decoded).empty(),
                "a built movie decodes");
  fuzz::Require(decoded.size() == entries, "every entry decodes");

  const format::WindowGeometry g = format::MakeWindowGeometry(input.window_width, input.window_height);
  int waited = 0;
  int last_frame = -1;
  for (const format::DecodedFrame& frame : decoded) {
    // The waits up to a kept frame add up to 2 × (its number + 1), one tick
    // less when it is shown early.
    waited += frame.wait;
    // Frame 2 is due at tick 6: (6 + 1) / 2 - 1 = 2. Shown early at tick 5, it still gives (5 + 1)
    // / 2 - 1 = 2.
    const int number = (waited + 1) / kTicksPerSourceFrame - 1;
    // Gaps are allowed, since a build may drop frames, but a repeat or a step back is not. The
    // upper bound also guards the lookup in files below.
    fuzz::Require(number > last_frame && number < input.frame_count, "kept frames in order, each once");
    last_frame = number;
    fuzz::Require(frame.bytes_outside_window == 0, "no pixel data outside the window");
    RequireSameColours(g, frame, files[static_cast<size_t>(number)]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::MovieInput input = fuzz::ReadMovieInput(data, size);
  const std::vector<fuzz::Bytes> files = SeriesFiles(input);
  const fuzz::ScratchFolder& folder = fuzz::Scratch();
  // The folder outlives each input. A stream left by an earlier run would break the check that a
  // failed run writes none.
  folder.Empty();
  for (int n = 0; n < input.frame_count; ++n) {
    folder.Write(shell::FrameNumberText(n) + std::string(format::kS05Extension), files[static_cast<size_t>(n)]);
  }

  reelpack::MovieSettings settings;
  settings.file_field = folder.PathOf(std::string(kFirstFrameField));
  // The end number is inclusive: three frames are numbered 0 to 2.
  settings.end_number = input.frame_count - 1;
  settings.window_width = input.window_width;
  settings.window_height = input.window_height;
  settings.optimisation_level = kLevel;
  settings.output_folder = folder.Prefix();
  shell::FakePort port;
  shell::Tool tool(reelpack::kProgramName, reelpack::kWorkSlots, port);
  const shell::RunOutcome outcome = reelpack::RunMovieBuild(settings, tool);

  fuzz::Require(port.messages.size() == 1, "a run shows exactly one message");
  fuzz::Require(tool.work.count == 0, "a run gives back all its work memory");
  // Length alone decides which outcome is expected: one short file must fail the whole run, while
  // longer files are accepted.
  const bool all_long_enough = std::all_of(files.begin(), files.end(), [](const fuzz::Bytes& file) {
    return file.size() >= static_cast<size_t>(format::kS05FileSize);
  });
  if (!all_long_enough) {
    fuzz::Require(outcome == shell::RunOutcome::kFailed, "a short frame fails the run");
    fuzz::Require(!folder.Has(std::string(format::kMovieStreamName)), "a failed run writes no stream");
    return 0;
  }
  fuzz::Require(outcome == shell::RunOutcome::kSucceeded, "a series of long enough frames is built");
  // Only reached when every file is long enough, which the colour comparison relies on.
  RequireMovieDecodesToSources(input, files, folder, port.LastText());
  return 0;
}
