// The video file through the media library: MP4, the screen doubled and
// turned into yuv420p, the sound brought to the audio encoder's rate and
// sample format.

#include <algorithm>
#include <vector>

#include "media/input.h"
#include "media/library_log.h"
#include "media/output.h"
#include "media/picture_scaler.h"
#include "reelplay/video_file.h"
#include "shell/file_system.h"
#include "shell/progress.h"
#include "shell/stop_signals.h"
#include "shell/whole_file.h"

namespace reelplay {
namespace {

namespace file_system = shell::file_system;

// Encodes a run of screens, one a tick, and an optional mono sound into an MP4 file. Open creates
// a temporary file, adds the encoders and begins the output; AddTick then feeds the sound up to
// the end of its tick and the picture after it; Finish drains the encoders, closes the file and
// moves it to its target. What belongs to a video under way sits in State, whose destruction
// closes the file and removes the temporary. Messages travel back as text, empty for success.
// ProbeVideo stands apart and decodes a finished file to measure it.
constexpr int kVideoWidth = 2 * kScreenWidth;
constexpr int kVideoHeight = 2 * kScreenHeight;
constexpr int kKeyFrameInterval = kVideoFramesPerSecond;  // a key frame every second
constexpr int64_t kSoundBitRate = 96000;
// Stated outright, since the library is given the temporary name, whose ending does not tell the
// container.
constexpr const char* kContainer = "mp4";
constexpr const char* kPreferredVideoEncoder = "libx264";
constexpr const char* kFallbackVideoEncoder = "mpeg4";
constexpr const char* kSoundEncoder = "aac";
constexpr const char* kH264Speed = "fast";
constexpr const char* kH264Quality = "18";  // constant rate factor: little loss on flat areas and sharp edges
constexpr int kMpeg4Quantiser = 3;
constexpr int kSoundTrack = 0;

std::string WithReason(std::string_view what, const media::Outcome& outcome) {
  return std::string(what) + ": " + outcome.reason;
}

// The message of a failure to start the video, its encoders and its file.
std::string OpeningMessage(const media::Outcome& outcome, bool sound) {
  switch (outcome.failure) {
    case media::Failure::kNoContainer:
      return WithReason("libavformat has no MP4 writer", outcome);
    case media::Failure::kNoEncoder:
      return sound ? "libavcodec has no AAC encoder" : "libavcodec has neither an H.264 (libx264) nor an MPEG-4 encoder";
    case media::Failure::kEncoderNotOpened:
      return sound ? WithReason("cannot open the AAC encoder", outcome)
                   : WithReason("cannot open the " + outcome.name + " encoder", outcome);
    case media::Failure::kStreamNotAdded:
      return WithReason(sound ? "sound stream" : "video stream", outcome);
    case media::Failure::kNotConvertible:
      return sound ? "libswresample cannot convert the sound" : "libswscale cannot scale the screen";
    case media::Failure::kFileNotCreated:
      return WithReason(shell::kCannotCreateFile, outcome);
    case media::Failure::kHeaderNotWritten:
      return WithReason(shell::kWriteError, outcome);
    default:
      return std::string(shell::kNoMemory);
  }
}

// The message of a failure while the video is written.
std::string WritingMessage(const media::Outcome& outcome) {
  switch (outcome.failure) {
    case media::Failure::kEncodingFailed:
      return WithReason("encoding failed", outcome);
    case media::Failure::kWritingFailed:
      return WithReason("writing failed", outcome);
    case media::Failure::kSoundNotConverted:
      return WithReason("sound conversion failed", outcome);
    case media::Failure::kFrameNotWritable:
      return WithReason("sound frame", outcome);
    case media::Failure::kSamplesLost:
      return std::string(shell::kReadError);
    case media::Failure::kTrailerNotWritten:
      return WithReason(shell::kWriteError, outcome);
    case media::Failure::kFileNotClosed:
      return std::string(shell::kWriteError);
    default:
      return std::string(shell::kNoMemory);
  }
}

}  // namespace

// Exists from Open until Finish, Abandon or a failed Open; AddTick and Finish refuse to work
// without it.
struct MovieVideo::State {
  // A non-empty save.temporary means the file is still to be removed; Finish clears it once the
  // file has been moved.
  file_system::PendingSave save;
  std::string shown_path;  // the target as given, for messages
  std::unique_ptr<media::Output> output = std::make_unique<media::Output>();
  bool has_sound = false;
  std::vector<uint8_t> rgb;
  ScreenPicture last;
  // Needed apart from last: a first screen equal to a default ScreenPicture would otherwise count
  // as unchanged and not be handed to the output.
  bool have_last = false;
  int64_t ticks = 0, ticks_added = 0;

  ~State() {
    output.reset();  // the file closed before it is removed
    // Removed before it is forgotten, so that a stop request arriving between the two still finds
    // the name noted.
    if (!save.temporary.empty()) {
      file_system::RemoveFile(save.temporary);
      shell::ForgetTemporaryFile(save.ticket);
    }
  }

  std::string Failed(std::string_view reason) const { return shown_path + ": " + std::string(reason); }

  std::string OpenVideoEncoder() {
    media::VideoSettings video;
    video.encoders = {kPreferredVideoEncoder, kFallbackVideoEncoder};
    video.width = kVideoWidth;
    video.height = kVideoHeight;
    video.source_width = kScreenWidth;
    video.source_height = kScreenHeight;
    // Clock and frame rate are equal, so one clock step is one tick and AddTick can pass its tick
    // number as the frame's time.
    video.clock_rate = kVideoFramesPerSecond;
    video.frame_rate = kVideoFramesPerSecond;
    video.key_frame_interval = kKeyFrameInterval;
    video.colours_stated = true;
    video.h264_preset = kH264Speed;
    video.h264_quality = kH264Quality;
    video.mpeg4_quantiser = kMpeg4Quantiser;
    const media::Outcome added = output->AddVideo(video);
    return added.ok() ? std::string() : Failed(OpeningMessage(added, false));
  }

  std::string OpenSoundEncoder(std::span<const uint8_t> sound) {
    media::SoundSettings settings;
    settings.encoder = kSoundEncoder;
    settings.rate = kVideoSoundSamplesPerSecond;
    settings.channels = 1;
    settings.bit_rate = kSoundBitRate;
    media::Outcome added = output->AddSound(settings);
    // The samples come in at 15,700 a second while the encoder was set to 48,000; the rate given
    // here tells the output what to convert from.
    if (added.ok()) added = output->UseMonoSamples(kSoundTrack, sound, kSoundSamplesPerSecond);
    has_sound = added.ok();
    return added.ok() ? std::string() : Failed(OpeningMessage(added, true));
  }

  // The end is counted in samples at the encoder's rate, 48,000 a second, from the start of the
  // video. A video without sound passes straight through.
  std::string WriteSoundUntil(int64_t end) {
    if (!has_sound) return {};
    const media::Outcome written = output->WriteSamplesUntil(kSoundTrack, end);
    return written.ok() ? std::string() : Failed(WritingMessage(written));
  }

  // Creates the temporary beside the target; the stop requests' clean-up knows it.
  std::string CreateTemporary(const std::string& path) {
    shown_path = path;
    shell::FileOutcome outcome = file_system::PrepareSave(path, save);
    if (outcome != shell::FileOutcome::kNone) return Failed(shell::FileMessage(outcome));
    // Made empty, with the target's permissions, and noted for the stop requests' clean-up.
    outcome = file_system::WriteTemporary(save, nullptr, 0);
    if (outcome != shell::FileOutcome::kNone) return Failed(shell::FileMessage(outcome));
    return {};
  }
};

bool VideoOutputAvailable() { return true; }

MovieVideo::MovieVideo() = default;
MovieVideo::~MovieVideo() { Abandon(); }

// Destroying the state does the clean-up; with no video under way this does nothing. After a
// successful Finish the file stays, because its temporary name was cleared.
void MovieVideo::Abandon() { state_.reset(); }

std::string MovieVideo::codec_name() const { return codec_; }
int64_t MovieVideo::ticks_added() const { return ticks_added_; }

std::string MovieVideo::Open(const std::string& path, std::span<const uint8_t> sound, int64_t ticks) {
  Abandon();
  media::LibraryErrorsOnly();  // the encoders' statistics are not this program's output
  state_ = std::make_unique<State>();
  State& video = *state_;
  std::string message = video.CreateTemporary(path);
  // Each later step runs only while the message is empty, so the first failure is the one
  // reported.
  if (message.empty()) {
    const media::Outcome created = video.output->Create(video.save.temporary, kContainer);
    if (!created.ok()) message = video.Failed(OpeningMessage(created, false));
  }
  if (message.empty()) message = video.OpenVideoEncoder();
  codec_ = video.output->video_encoder();
  ticks_added_ = 0;
  video.ticks = ticks;
  // One byte is one sample, so the limit is also a byte count, rounded down: 50 ticks give 50 ×
  // 15700 / 60 = 13083 samples. A limit of 0 leaves the file without a sound stream.
  const size_t sound_limit =
      std::min<size_t>(sound.size(), static_cast<size_t>(ticks * kSoundSamplesPerSecond / kVideoFramesPerSecond));
  if (message.empty() && sound_limit > 0) message = video.OpenSoundEncoder(sound.first(sound_limit));
  if (message.empty()) {
    const media::Outcome begun = video.output->Begin();
    if (!begun.ok()) message = video.Failed(OpeningMessage(begun, false));
  }
  if (!message.empty()) Abandon();
  return message;
}

std::string MovieVideo::AddTick(const ScreenPicture& picture) {
  if (!state_) return std::string(kNoVideoSupport);
  State& video = *state_;
  // Converts and scales only when the screen changed. The colours are compared too, because a new
  // palette alters the screen with the same pixels.
  if (!video.have_last || picture.pixels != video.last.pixels || picture.colours != video.last.colours) {
    video.last = picture;
    video.have_last = true;
    ToRgb(picture, video.rgb);
    const media::Outcome set = video.output->SetPicture(video.rgb.data());
    if (!set.ok()) return video.Failed(WithReason("video frame", set));
  }
  // Sound goes in up to the end of this tick, 800 samples for each: the first tick asks for 800,
  // the second for 1600. Writing it in step with the pictures keeps the two streams close together
  // in the file.
  std::string message = video.WriteSoundUntil((video.ticks_added + 1) * kVideoSoundSamplesPerSecond / kVideoFramesPerSecond);
  if (!message.empty()) return message;
  const media::Outcome encoded = video.output->EncodePicture(video.ticks_added);
  if (!encoded.ok()) return video.Failed(WritingMessage(encoded));
  ticks_added_ = ++video.ticks_added;
  return {};
}

std::string MovieVideo::Finish() {
  if (!state_) return std::string(kNoVideoSupport);
  State& video = *state_;
  std::string message = video.WriteSoundUntil(INT64_MAX);
  media::Outcome done;
  // The encoders are drained before the trailer is written, and the file is closed before it is
  // moved; each step is skipped once an earlier one failed.
  if (message.empty()) done = video.output->EndVideo();
  if (message.empty() && done.ok() && video.has_sound) done = video.output->EndSound(kSoundTrack);
  if (message.empty() && done.ok()) done = video.output->Finish();
  if (message.empty() && done.ok()) done = video.output->Close();
  if (message.empty() && !done.ok()) message = video.Failed(WritingMessage(done));
  // A stop request that came meanwhile: the program is ending, the video is not kept.
  if (message.empty() && shell::StopSignalSeen() != 0) {
    stopped_ = true;
    message = std::string(shell::kCancelledMessage);
  }
  if (message.empty()) {
    // When the move fails the temporary name stays set, so Abandon below removes the file.
    if (!file_system::MoveIntoPlace(video.save)) {
      message = video.Failed(shell::kCannotCreateFile);
    } else {
      shell::ForgetTemporaryFile(video.save.ticket);
      // Keeps State's destructor from removing a file or forgetting the ticket a second time.
      video.save.temporary.clear();
    }
  }
  Abandon();
  return message;
}

std::string ProbeVideo(const std::string& path, VideoProbe& probe, const std::vector<int64_t>& sample_frames) {
  probe = VideoProbe{};
  // One slot for each frame asked for, in the same order; a slot stays empty if the video ends
  // before its frame.
  probe.samples.resize(sample_frames.size());
  media::LibraryErrorsOnly();
  media::Input input;
  const media::Outcome opened = input.Open(path);
  if (opened.failure == media::Failure::kNotOpened) return path + ": " + WithReason("cannot open", opened);
  const int video = opened.ok() ? input.BestStream(media::StreamKind::kVideo) : -1;
  if (video < 0) return path + ": no video stream";
  const media::StreamFacts stream = input.Facts(video);
  const media::Outcome decoder = input.OpenDecoder(video, {});
  if (decoder.failure == media::Failure::kUnknownCodec || decoder.failure == media::Failure::kNoDecoder) {
    return path + ": no video stream";
  }
  probe.width = stream.width;
  probe.height = stream.height;
  probe.video_codec = input.decoder_name();
  probe.frames_per_second = stream.average_rate;
  probe.video_seconds = stream.seconds;
  for (int i = 0; i < input.stream_count(); ++i) {
    const media::StreamFacts other = input.Facts(i);
    if (other.kind != media::StreamKind::kSound) continue;
    probe.has_sound = true;
    probe.sound_codec = other.codec == "unknown" ? "" : other.codec;
    probe.sound_seconds = other.seconds;
  }
  // Reported only now, so that the caller still gets the size, rates and sound facts gathered
  // above.
  if (!decoder.ok()) return path + ": cannot decode the video stream";
  // Every video frame decoded and counted, the delayed ones included.
  media::RgbConverter to_rgb;
  input.Decode([&](media::Frame& frame) {
    for (size_t i = 0; i < sample_frames.size(); ++i) {
      // The count is raised after this test, so frames are numbered from 0. A frame asked for
      // twice fills both slots.
      if (sample_frames[i] == probe.video_frames) to_rgb.Convert(frame, probe.samples[i]);
    }
    ++probe.video_frames;
    return true;
  });
  return {};
}

}  // namespace reelplay
