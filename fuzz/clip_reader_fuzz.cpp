// reelmake's clip reader over FFmpeg's libraries: the input's file is
// probed (ProbeClip), its pictures taken at a small size, 8 at most, on the
// calling thread or on 3 (TakePictures), and a sound track chosen
// (ChooseSoundTrack) and read, 2 seconds at most (TakeSound).
//
// Promises checked:
// - every failure is a message naming the file;
// - a probed clip has a picture size, and its length gives a message text
//   and a picture count as the run uses them;
// - pictures come numbered from 0 in order, each a 24-bit BMP file of the
//   size asked for; a clip that decodes gives 1 to the limit of them, a
//   still the limit;
// - a track is chosen when the file has it; the sound is exactly the samples
//   asked for, from the track chosen, silence when the file has no sound.
// FFmpeg's own libraries are not instrumented: only their use is checked,
// and leaks of what they hand out.
//
// Input: see ReadClipInput in fuzz/input_layouts.h.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/input_layouts.h"
#include "fuzz/scratch_folder.h"
#include "reelmake/clip_reader.h"
#include "reelmake/clip_time.h"
#include "reelmake/picture_geometry.h"

namespace {

constexpr size_t kBmpHeaderBytes = 54;
constexpr size_t kBmpWidthAt = 18, kBmpHeightAt = 22, kBmpBitsAt = 28;
constexpr int kBmpBits = 24;
constexpr reelmake::Fit kFits[] = {reelmake::Fit::kContain, reelmake::Fit::kCover, reelmake::Fit::kStretch,
                                   reelmake::Fit::kForced};

void RequireNamesFile(const std::string& message, const std::string& path) {
  if (!message.empty()) fuzz::Require(message.rfind(path, 0) == 0, "a failure names the file");
}

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void RequirePicture(const std::vector<uint8_t>& bmp, const reelmake::PictureGeometry& geometry) {
  fuzz::Require(bmp.size() == kBmpHeaderBytes + static_cast<size_t>(3 * geometry.width) * geometry.height,
                "a picture is a 24-bit BMP file of its size");
  fuzz::Require(bmp[0] == 'B' && bmp[1] == 'M' && bmp[kBmpBitsAt] == kBmpBits, "a picture is a 24-bit BMP file");
  fuzz::Require(Read32(bmp, kBmpWidthAt) == static_cast<uint32_t>(geometry.width) &&
                    Read32(bmp, kBmpHeightAt) == static_cast<uint32_t>(geometry.height),
                "a picture of the size asked for");
}

void TakePictures(const fuzz::ClipInput& input, const std::string& path, const reelmake::ClipFacts& facts, int64_t from) {
  reelmake::PictureGeometry geometry;
  const int forced_width = fuzz::kForcedSideBase + fuzz::kForcedSideStep * input.forced_width_steps;
  const int forced_height = fuzz::kForcedSideBase + fuzz::kForcedSideStep * input.forced_height_steps;
  if (!reelmake::ChoosePictureGeometry(facts.width, facts.height, facts.shape, kFits[input.fit], forced_width,
                                       forced_height, geometry)
           .empty()) {
    return;  // a frame of a shape no picture can show
  }
  fuzz::Require(geometry.width > 0 && geometry.height > 0 && geometry.width % reelmake::kWidthStep == 0 &&
                    geometry.width <= reelmake::kLargestWidth && geometry.height <= reelmake::kLargestHeight,
                "a picture size the screen takes");
  const reelmake::PictureRequest request{geometry, from, input.pictures, input.threads ? fuzz::kSideBySideThreads : 1};
  int64_t next = 0;
  reelmake::PicturesTaken taken;
  const std::string message = reelmake::TakePictures(
      path, facts, request,
      [&](int64_t number, const std::vector<uint8_t>& bmp) {
        fuzz::Require(number == next++, "pictures numbered from 0 in order");
        fuzz::Require(number < input.pictures, "no more pictures than asked for");
        RequirePicture(bmp, geometry);
        return std::string();
      },
      [](double) { return true; },
      taken);
  RequireNamesFile(message, path);
  fuzz::Require(taken.pictures == next, "the pictures counted are those given");
  if (message.empty()) {
    fuzz::Require(taken.frames >= 1 && taken.pictures >= 1, "a clip that decodes gives a picture");
    if (facts.still) fuzz::Require(taken.pictures == input.pictures, "a still gives every picture asked for");
  }
}

// The track asked for, as the probe's facts have it: -1 when the file has
// no such track (without facts, the track asked for as it is).
int ChooseTrack(const fuzz::ClipInput& input, const std::string& path, const reelmake::ClipFacts* facts) {
  if (facts == nullptr) return input.track;
  int chosen = -1;
  const std::string message = reelmake::ChooseSoundTrack(path, *facts, input.track, chosen);
  RequireNamesFile(message, path);
  const int tracks = static_cast<int>(facts->sound_tracks.size());
  if (input.track > tracks) {
    fuzz::Require(!message.empty(), "a track the file does not have is refused");
    return -1;
  }
  fuzz::Require(message.empty() && chosen >= 0 && chosen <= tracks && (chosen > 0) == (tracks > 0),
                "a track the file has is chosen");
  if (input.track > 0) fuzz::Require(chosen == input.track, "the track asked for is the one chosen");
  return chosen;
}

void TakeSound(const fuzz::ClipInput& input, const std::string& path, int64_t from, int track, bool probed) {
  const int64_t count = static_cast<int64_t>(input.sound_steps) * fuzz::kSoundSampleStep;
  std::vector<int16_t> samples;
  int used = -1;
  const std::string message = reelmake::TakeSound(path, track, from, count, [](double) { return true; }, samples, used);
  RequireNamesFile(message, path);
  fuzz::Require(samples.size() == static_cast<size_t>(count), "exactly the samples asked for");
  if (message.empty() && probed) fuzz::Require(used == track, "the sound is the chosen track's");
  if (used == 0) {
    for (int16_t sample : samples) fuzz::Require(sample == 0, "no sound, silence");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::ClipInput input = fuzz::ReadClipInput(data, size);
  const fuzz::ScratchFolder& folder = fuzz::Scratch();
  folder.Empty();
  const std::string name = std::string("clip") + fuzz::kClipExtensions[input.extension];
  folder.Write(name, input.file);
  const std::string path = folder.PathOf(name);
  const int64_t from = input.start_steps * fuzz::kStartStepMicroseconds;

  reelmake::ClipFacts facts;
  const std::string message = reelmake::ProbeClip(path, facts);
  RequireNamesFile(message, path);
  const bool probed = message.empty();
  if (probed) {
    fuzz::Require(facts.width > 0 && facts.height > 0, "a probed clip has a picture size");
    // As the run uses the length: in its messages and for the pictures it needs.
    fuzz::Require(!reelmake::ClipTimeText(facts.length).empty(), "a clip's length has a text");
    fuzz::Require(reelmake::PicturesIn(facts.length) >= 0, "a clip's length holds zero or more pictures");
    TakePictures(input, path, facts, from);
  }
  // A file without a video stream is read for its sound all the same.
  const int track = ChooseTrack(input, path, probed ? &facts : nullptr);
  if (track >= 0) TakeSound(input, path, from, track, probed);
  return 0;
}
