/*
 * Writes a clip by driving one media::Output through a fixed sequence: create the file, add the
 * video stream, add the sound streams, begin, write the pictures, write the sound, finish. A
 * single Outcome is carried along, and the first failure stops the remaining steps and becomes the
 * returned message. Failures up to Begin are worded by OpeningMessage and later ones by
 * WritingMessage. The plan supplies times in milliseconds, which pass unchanged to the encoder
 * because the video's clock has that unit.
 */
#include "samplegen/video_clip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "media/library_log.h"
#include "media/output.h"

namespace samplegen {
namespace {

constexpr int kMilliseconds = 1000;  // the video's clock: a tick a millisecond
constexpr int kGreyBase = 16;
constexpr int kGreyStep = 4;
constexpr int kGreyRange = 224;
constexpr double kSweepFrom = 220.0, kSweepRise = 110.0;  // Hz, Hz a second
constexpr double kBeatPerSecond = 2.0;
constexpr int kMpeg4Quantiser = 3;

// Gives "path: what", with the library's reason in brackets when there is one.
std::string Failed(const std::string& path, const std::string& what, const media::Outcome& outcome = {}) {
  return path + ": " + what + (outcome.reason.empty() ? "" : " (" + outcome.reason + ")");
}

// The message of a failure to start the clip's streams.
std::string OpeningMessage(const std::string& path, const media::Outcome& outcome) {
  switch (outcome.failure) {
    case media::Failure::kNoEncoder:
      return Failed(path, "libavcodec has no " + outcome.name + " encoder");
    case media::Failure::kEncoderNotOpened:
      return Failed(path, "cannot open the " + outcome.name + " encoder", outcome);
    case media::Failure::kNotConvertible:
      return Failed(path, "libswscale cannot convert the pictures");
    case media::Failure::kNoContainer:
      return Failed(path, "no container for this name", outcome);
    case media::Failure::kFileNotCreated:
      return Failed(path, "cannot create the file", outcome);
    case media::Failure::kHeaderNotWritten:
      return Failed(path, "cannot write the header", outcome);
    default:
      return Failed(path, "no memory");
  }
}

// The message of a failure while the clip is written.
std::string WritingMessage(const std::string& path, const media::Outcome& outcome) {
  // A failure kind without a case of its own is reported as lack of memory, so a new kind that can
  // occur while writing needs a case here.
  switch (outcome.failure) {
    case media::Failure::kEncodingFailed:
      return Failed(path, "encoding failed", outcome);
    case media::Failure::kWritingFailed:
      return Failed(path, "writing failed", outcome);
    case media::Failure::kSampleFormat:
      return Failed(path, "the sound encoder's sample format is not one this writer makes");
    case media::Failure::kTrailerNotWritten:
      return Failed(path, "cannot finish the file", outcome);
    default:
      return Failed(path, "no memory");
  }
}

// The pictures, each lasting up to the next (the last as the plan says, or
// as the one before it).
media::Outcome WritePictures(media::Output& output, const VideoClipPlan& plan) {
  // One buffer serves all pictures and is not cleared between them, so a drawer must set every
  // byte and keep the buffer's size.
  std::vector<uint8_t> rgb(static_cast<size_t>(plan.width) * plan.height * 3);
  for (size_t n = 0; n < plan.frame_times.size(); ++n) {
    if (plan.draw) {
      plan.draw(static_cast<int>(n), plan.width, plan.height, rgb);
    } else {
      std::fill(rgb.begin(), rgb.end(), static_cast<uint8_t>(GreyOfPicture(static_cast<int>(n))));
    }
    media::Outcome outcome = output.SetPicture(rgb.data());
    if (!outcome.ok()) return outcome;
    // With times 0, 40, 90 and no last_frame_ms, the last picture ends at 2 * 90 - 40 = 140 and so
    // lasts 50 ms like the one before it. A lone picture has no earlier one to copy and lasts 1
    // ms.
    const int64_t next = n + 1 < plan.frame_times.size() ? plan.frame_times[n + 1]
                         : plan.last_frame_ms > 0    ? plan.frame_times[n] + plan.last_frame_ms
                         : n > 0                     ? 2 * plan.frame_times[n] - plan.frame_times[n - 1]
                                                     : plan.frame_times[n] + 1;
    outcome = output.EncodePicture(plan.frame_times[n], next - plan.frame_times[n]);
    if (!outcome.ok()) return outcome;
  }
  return output.EndVideo();
}

// A sweep with a beat, or a steady tone, at the track's level.
double SoundAt(const SoundTrackPlan& track, int rate, int64_t sample) {
  const double t = static_cast<double>(sample) / rate;
  // The sweep's phase is the integral of its rising frequency, hence the half of t squared: the
  // pitch is 220 Hz at the start and 440 Hz after two seconds. The beat factor stays between 0 and
  // 1, so the peak does not exceed the track's level.
  return track.tone_hz > 0 ? track.level * std::sin(2 * std::numbers::pi * track.tone_hz * t)
                           : track.level * std::sin(2 * std::numbers::pi * (kSweepFrom * t + kSweepRise * t * t / 2)) *
                                 (0.5 + 0.5 * std::cos(2 * std::numbers::pi * kBeatPerSecond * t));
}

}  // namespace

// Each time is worked out from n rather than added to the last, so rounding errors do not build
// up: 30000/1001 gives 0, 33, 67, 100. A negative count gives an empty list; num must not be zero.
std::vector<int64_t> EvenFrameTimes(int num, int den, int count) {
  std::vector<int64_t> times(static_cast<size_t>(std::max(count, 0)));
  // n × 1000 × den / num milliseconds, to the nearest.
  for (int n = 0; n < count; ++n) times[static_cast<size_t>(n)] = (int64_t{n} * 1000 * den + num / 2) / num;
  return times;
}

// The remainder applies to the step alone, so the level runs from 16 to 236 and picture 56 starts
// again at 16.
int GreyOfPicture(int n) { return kGreyBase + kGreyStep * n % kGreyRange; }

std::string WriteVideoClip(const std::string& path, const VideoClipPlan& plan) {
  media::QuietLibraries();
  // Checked before Create, so an unusable plan leaves no file behind from this call.
  if (plan.frame_times.empty() || plan.width <= 0 || plan.height <= 0) return path + ": no pictures to write";
  media::Output output;
  media::Outcome outcome = output.Create(path, "");
  if (outcome.ok()) {
    media::VideoSettings video;
    video.encoders = {plan.video_codec};
    video.width = video.source_width = plan.width;
    video.height = video.source_height = plan.height;
    video.clock_rate = kMilliseconds;
    video.pixel_width = plan.pixel_width;
    video.pixel_height = plan.pixel_height;
    video.mpeg4_quantiser = kMpeg4Quantiser;
    video.key_frame_interval = plan.key_frame_interval;
    video.b_frames = plan.b_frames;
    outcome = output.AddVideo(video);
  }
  // A copy, so that the default track can be added without touching the plan. The rate is tested
  // last: at 0 it removes all tracks, listed or default, which also keeps SoundAt from dividing by
  // zero.
  std::vector<SoundTrackPlan> tracks = plan.sound_tracks;
  if (tracks.empty()) tracks.emplace_back();  // the sweep
  if (plan.sound_rate <= 0) tracks.clear();
  for (const SoundTrackPlan& track : tracks) {
    if (!outcome.ok()) break;
    outcome = output.AddSound({.encoder = plan.sound_codec,
                               .rate = plan.sound_rate,
                               .channels = plan.sound_channels,
                               .bit_rate = 0,
                               .marked_default = track.marked_default,
                               .language = track.language,
                               .title = track.title});
  }
  if (outcome.ok()) outcome = output.Begin();
  if (!outcome.ok()) return OpeningMessage(path, outcome);
  outcome = WritePictures(output, plan);
  // Samples per channel, multiplied before dividing so that parts of a second count: 500 ms at
  // 48000 gives 24000.
  const int64_t samples = plan.sound_ms * plan.sound_rate / 1000;
  for (size_t k = 0; k < tracks.size() && outcome.ok(); ++k) {
    // Tracks are addressed by the order in which AddSound was called, so both loops must walk the
    // same list.
    outcome = output.WriteSound(static_cast<int>(k), samples,
                                [&](int64_t n) { return SoundAt(tracks[k], plan.sound_rate, n); });
  }
  if (outcome.ok()) outcome = output.Finish();
  return outcome.ok() ? std::string() : WritingMessage(path, outcome);
}

}  // namespace samplegen
