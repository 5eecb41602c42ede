#include "reelmake/clip_reader.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "format/bmp.h"
#include "media/frame.h"
#include "media/input.h"
#include "media/key_frame_segments.h"
#include "media/library_log.h"
#include "media/picture_scaler.h"
#include "media/sound_converter.h"
#include "reelmake/clip_time.h"
#include "reelmake/ordered_pipeline.h"
#include "shell/command_line_text.h"
#include "shell/file_system.h"
#include "shell/path_text.h"
#include "shell/processors.h"
#include "shell/progress.h"
#include "shell/whole_file.h"

namespace reelmake {
namespace {

constexpr int kSoundChunk = 4096;      // output samples converted at a time
constexpr int kMostSoundRate = 768000;  // samples a second: the highest rate of recorded sound
// The largest frame read: as many pixels as 8K UHD. A damaged header can
// claim a frame of gigabytes in a file of a few bytes, and the libraries
// would allocate and clear it each time the file is probed or decoded.
constexpr int kMostFrameWidth = 7680, kMostFrameHeight = 4320;
constexpr int64_t kMostFramePixels = int64_t{kMostFrameWidth} * kMostFrameHeight;

// The messages speak the user's language; FFmpeg's own reasons (in
// parentheses) stay as the libraries give them.
shell::MessageLanguage Language() { return shell::CommandLineLanguage(); }

// The streams as the messages name them.
constexpr const char* kVideoKind = "映像";
constexpr const char* kSoundKind = "音声";
std::string KindText(const char* kind) { return shell::TextIn(Language(), kind); }

std::string NoMemoryForReading(const std::string& path) {
  return shell::TextIn(Language(), "%s: 読み込むためのメモリがありません", {path});
}

std::string SoundNotConverted(const std::string& path, const std::string& why) {
  return shell::TextIn(Language(), "%s: 音声を変換できません（%s）", {path, why});
}

// Looks at the video as the other programs look at an input (the shell's
// reader): a missing file, a link that loops, a name too long, a folder that
// may not be entered, a folder or a special file is named with the reason
// before the libraries are given the path. The libraries open the exact name,
// so a name found only in another letter case counts as missing here.
std::string CheckVideoFile(const std::string& path) {
  std::error_code error;
  const bool exact = std::filesystem::exists(std::filesystem::symlink_status(shell::PathFromUtf8(path), error));
  shell::file_system::InputFile file;
  int64_t size = 0;
  std::string reason;
  shell::FileOutcome outcome = shell::file_system::OpenForReading(path, file, size, &reason);
  if (outcome == shell::FileOutcome::kNone) {
    shell::file_system::Close(file);
    if (!exact && !error) {
      outcome = shell::FileOutcome::kNotFound;
      reason = "no such file";
    }
  }
  if (outcome != shell::FileOutcome::kNone) {
    return path + ": " + shell::FileMessage(outcome) + (reason.empty() ? "" : " (" + reason + ")");
  }
  if (size == 0) return shell::TextIn(Language(), "%s: ファイルが空です", {path});
  return {};
}

// The input's damage, near the time the library read last.
std::string DamagedMessage(const std::string& path, const char* kind, const media::Outcome& outcome) {
  return shell::TextIn(Language(), "%s: %sが %s 付近で壊れています（%s）",
                       {path, KindText(kind), ClipTimeText(outcome.at), outcome.reason});
}

// An open input file with the decoder of one of its streams.
struct ClipInput {
  media::Input input;

  // Opens the file and reads its stream information.
  std::string Open(const std::string& path) {
    std::string problem = CheckVideoFile(path);
    if (!problem.empty()) return problem;
    media::QuietLibraries();  // the libraries' own complaints are not this program's output
    const media::Outcome opened = input.Open(path, kMostFramePixels);
    switch (opened.failure) {
      case media::Failure::kNone:
        return {};
      case media::Failure::kNotOpened:
        return shell::TextIn(Language(), "%s: 動画ファイルではないか、壊れています（%s）", {path, opened.reason});
      case media::Failure::kStreamsUnread:
        return shell::TextIn(Language(), "%s: 壊れていて、ストリームを読めません（%s）", {path, opened.reason});
      default:
        return NoMemoryForReading(path);
    }
  }

  // Opens the decoder of stream `index`.
  std::string OpenDecoder(const std::string& path, int index, const char* kind) {
    const media::Outcome opened = input.OpenDecoder(index, {.strict = true, .most_pixels = kMostFramePixels});
    switch (opened.failure) {
      case media::Failure::kNone:
        return {};
      case media::Failure::kUnknownCodec:
        return shell::TextIn(Language(), "%s: 壊れていて、%sのストリームを読めません", {path, KindText(kind)});
      case media::Failure::kNoDecoder:
        return shell::TextIn(Language(), "%s: %sのデコーダがありません（%s）", {path, KindText(kind), opened.name});
      case media::Failure::kDecoderNotOpened:
        return shell::TextIn(Language(), "%s: %sをデコードできません（%s: %s）",
                             {path, KindText(kind), opened.name, opened.reason});
      default:
        return shell::TextIn(Language(), "%s: %sのデコーダのためのメモリがありません", {path, KindText(kind)});
    }
  }

  // The sound tracks in file order.
  std::vector<SoundTrack> SoundTracks() const {
    std::vector<SoundTrack> tracks;
    for (int i = 0; i < input.stream_count(); ++i) {
      const media::StreamFacts stream = input.Facts(i);
      if (stream.kind != media::StreamKind::kSound) continue;
      tracks.push_back(SoundTrack{i, stream.codec, stream.channels, stream.language, stream.title});
    }
    return tracks;
  }

  // The number of the track the file marks as its default, as libavformat
  // chooses it (the default disposition first, then the one with the most
  // to it); the first track where it chooses none; 0 without tracks.
  int DefaultSoundTrack(const std::vector<SoundTrack>& tracks) const {
    if (tracks.empty()) return 0;
    const int best = input.BestStream(media::StreamKind::kSound, input.FirstStream(media::StreamKind::kVideo));
    for (size_t k = 0; k < tracks.size(); ++k) {
      if (tracks[k].stream == best) return static_cast<int>(k) + 1;
    }
    return 1;
  }

  // Decodes the decoder's stream, calling take for every decoded frame (a
  // non-empty text stops with it). take setting `enough` ends the reading
  // early without a message. `kind` names the stream in messages.
  std::string Decode(const std::string& path, const char* kind,
                     const std::function<std::string(media::Frame&, bool& enough)>& take) {
    std::string message;
    bool enough = false;
    const media::Outcome decoded = input.Decode([&](media::Frame& frame) {
      message = take(frame, enough);
      return message.empty() && !enough;
    });
    if (!decoded.ok()) return DamagedMessage(path, kind, decoded);
    return message;
  }
};

// Track `track` (0: the default) of `tracks`; see ChooseSoundTrack.
std::string ChooseTrack(const std::string& path, int tracks, int default_track, int track, int& chosen) {
  chosen = 0;
  if (track <= 0) {
    chosen = default_track;
    return {};
  }
  if (track > tracks) {
    const std::string count = std::to_string(tracks);
    const std::string has = tracks == 0   ? shell::TextIn(Language(), "音声がありません")
                            : tracks == 1 ? shell::TextIn(Language(), "音声トラックは1本です（--audio 1）")
                                          : shell::TextIn(Language(), "音声トラックは %s 本です（--audio 1〜%s）", {count, count});
    return shell::TextIn(Language(), "%s: 音声トラック %s がありません: %s", {path, std::to_string(track), has});
  }
  chosen = track;
  return {};
}

// A frame size the file states beyond the largest read, or "".
std::string FrameSizeProblem(const std::string& path, const media::StreamFacts& stream) {
  if (int64_t{stream.width} * stream.height <= kMostFramePixels) return {};
  return shell::TextIn(Language(), "%s: 画の大きさが %s x %s ピクセルで、読める %s x %s（またはその画素数）を超えています",
                       {path, std::to_string(stream.width), std::to_string(stream.height),
                        std::to_string(kMostFrameWidth), std::to_string(kMostFrameHeight)});
}

// Scales decoded frames, cut to the part shown, into the BMP picture.
class PictureScaler {
 public:
  explicit PictureScaler(const PictureGeometry& geometry)
      : geometry_(geometry),
        blank_(format::BlankBmp(geometry.width, geometry.height)),
        scaler_({geometry.crop_left, geometry.crop_top, geometry.crop_width, geometry.crop_height}, geometry.width,
                geometry.height) {}

  // The frame as the bytes of the picture's BMP file.
  std::string Scale(media::Frame& frame, std::vector<uint8_t>& bmp) {
    bmp = blank_;
    // Bottom-up rows: start at the last row and step backwards.
    const int row = format::kBmpBytesPerPixel * geometry_.width;
    uint8_t* last_row = bmp.data() + format::kBmpHeaderBytes + static_cast<size_t>(row) * (geometry_.height - 1);
    switch (scaler_.Scale(frame, last_row, -row).failure) {
      case media::Failure::kNone:
        return {};
      case media::Failure::kNotCut:
        return shell::TextIn(Language(), "映像のコマを画の形に切れません");
      case media::Failure::kNotConvertible:
        return shell::TextIn(Language(), "映像の画素の形式を変換できません");
      default:
        return shell::TextIn(Language(), "映像のコマを拡大縮小できませんでした");
    }
  }

 private:
  PictureGeometry geometry_;
  std::vector<uint8_t> blank_;
  media::BgrScaler scaler_;
};

// A decoded frame on its way to the sink: the pictures it gives, and its
// BMP file once scaled.
struct HeldPictures {
  std::unique_ptr<media::Frame> frame;
  int64_t count = 0;
  std::vector<uint8_t> bmp;
};

// Which decoded frame gives how many pictures, frame after frame in the
// order decoded: each frame's time (one that states none comes after the
// frame before by that one's duration), how long the last one lasts, and
// where the video ends.
class FramesToPictures {
 public:
  FramesToPictures(const ClipFacts& facts, const PictureRequest& request, int64_t usual_duration)
      : timeline_(facts.origin + request.from, request.limit),
        start_(facts.origin + request.from),
        origin_(facts.origin),
        start_at_frame_(request.start_at_frame),
        usual_duration_(usual_duration),
        held_duration_(usual_duration) {}

  // A frame has arrived: how many pictures the frame held before it gives.
  int64_t Arrives(int64_t time, int64_t duration) {
    ++frames_;
    if (time == media::kNoTime) time = previous_time_ == media::kNoTime ? origin_ : previous_time_ + held_duration_;
    previous_time_ = time;
    if (frames_ == 1) first_time_ = time;
    if (start_at_frame_ && frames_ == 1 && time < start_) timeline_.StartAt(time);
    const int64_t count = timeline_.FrameArrives(time);
    if (frames_ > 1 && time > held_time_) gap_ = time - held_time_;
    held_time_ = time;
    // A frame that states no duration lasts as long as the one before it.
    held_duration_ = duration != media::kNoTime ? duration : gap_ > 0 ? gap_ : usual_duration_;
    return count;
  }

  // The video has ended with the frame held: the pictures it still gives.
  // The video ends where its last frame's presentation does (its time plus
  // its duration), whatever the container or a longer sound track says, and
  // gives as many pictures as its frames are shown for: a video that starts
  // after the file does (behind its sound) has its first frame stand in for
  // the pictures before it, and ends as much earlier. end: clip time of the end.
  int64_t Ends(int64_t& end) {
    const int64_t last = held_time_ + held_duration_;
    end = last - origin_;
    const int64_t lead_in = std::max<int64_t>(0, first_time_ - start_);
    return timeline_.ClipEnds(last - lead_in);
  }

  bool full() const { return timeline_.full(); }
  int64_t frames() const { return frames_; }
  const PictureTimeline& timeline() const { return timeline_; }

 private:
  PictureTimeline timeline_;
  int64_t start_, origin_;
  bool start_at_frame_;
  int64_t usual_duration_;
  int64_t frames_ = 0;
  int64_t held_time_ = 0, held_duration_, previous_time_ = media::kNoTime, gap_ = 0;
  int64_t first_time_ = 0;
};

// Scaling threads at most: beyond this many, one decoding thread cannot
// keep them busy (a 640 x 360 frame takes about as long to decode as to
// scale), and every one more holds two more frames.
constexpr int kMostScalers = 6;

// Decoding on several threads: the video cut at its key frames into
// segments, each decoded and scaled on a thread of its own, put back in
// order on the calling thread, which decides which frame gives which
// pictures as one decoding thread would.
//
// Segments decoded ahead at most, and so the decoding threads: each holds a
// segment's scaled pictures (about 110 KB each at 256 x 144) until its turn.
constexpr int kMostSegmentDecoders = 4;
// A segment starts at a key frame this many frames or more after the one
// before (a stream of key frames only is cut every second or so).
constexpr int64_t kLeastSegmentPackets = 30;
// The pictures a segment may hold: a stream with key frames minutes apart
// would fill the memory; such a segment is decoded again in order instead.
constexpr size_t kMostSegmentBytes = size_t{48} << 20;

// Decoded frames of a segment waiting to be scaled at most: beyond, its
// decoding thread scales them itself (the calling thread scales them while
// it waits for the segment); each holds a decoded frame.
constexpr size_t kMostFramesToScale = 8;

// A decoded frame of a segment, to be scaled into its BMP file unless it
// surely gives no picture.
struct SegmentFrame {
  int64_t time = 0, duration = media::kNoTime;
  media::Frame decoded;      // until scaled (or found to give no picture)
  bool decided = false;      // whether it may give a picture is known (the next frame's time is)
  bool can_give = true;
  bool scaling = false;      // a thread is scaling it
  bool scaled = false;
  std::vector<uint8_t> bmp;  // once scaled
  std::string problem;       // why it could not be scaled, should it give pictures

  bool ToScale() const { return decided && can_give && !scaled && !scaling; }
  // Ready to be taken in order: scaled, or giving no picture.
  bool Ready() const { return decided && (!can_give || scaled); }
};

// A segment's frames, shared by its decoding thread and the calling thread:
// the decoding thread adds them, either thread scales them, and the calling
// thread takes the first segment's in order as they are ready (the first
// segment is where every decoding starts, so they are final as they come);
// a later segment's wait for its check.
struct SegmentWork {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<SegmentFrame> frames;  // in order (the first segment's: those not yet taken)
  size_t to_scale = 0;              // frames for which ToScale()
  size_t bytes = 0;                 // the BMP files held
  bool finished = false;            // decoded, checked and every frame scaled
  bool abandoned = false;           // the taking has ended: decode no more
  bool checked = false;             // (once finished) the frames are the whole stream's
  bool first = false;               // the first segment's
  int64_t added = 0;                // frames decoded

  // The first frame to scale (the lock held), or nullptr.
  SegmentFrame* NextToScale() {
    if (to_scale == 0) return nullptr;
    for (SegmentFrame& frame : frames) {
      if (frame.ToScale()) return &frame;
    }
    return nullptr;
  }

  // Scales one frame waiting (guard holds the lock, given up meanwhile);
  // false when none waits. A deque's elements stay in place while others
  // are added at its end, and a frame being scaled is not taken.
  bool ScaleOne(std::unique_lock<std::mutex>& guard, PictureScaler& scaler) {
    SegmentFrame* frame = NextToScale();
    if (frame == nullptr) return false;
    frame->scaling = true;
    --to_scale;
    guard.unlock();
    std::vector<uint8_t> bmp;
    std::string problem = scaler.Scale(frame->decoded, bmp);
    guard.lock();
    frame->decoded.Clear();
    frame->bmp = std::move(bmp);
    frame->problem = std::move(problem);
    frame->scaling = false;
    frame->scaled = true;
    bytes += frame->bmp.size();
    changed.notify_all();
    return true;
  }

  // Whether it may give a picture is now known for the frame.
  void Decide(SegmentFrame& frame, bool can_give) {
    frame.decided = true;
    frame.can_give = can_give;
    if (can_give) {
      ++to_scale;
    } else {
      frame.decoded.Clear();
    }
    changed.notify_all();
  }
};

struct SegmentPictures {
  media::SharedSegment segment;
  std::shared_ptr<SegmentWork> work;
};

// Decodes the segment, its frames scaled beside it. Which frame gives a
// picture is decided later, in order; here a frame is left unscaled only
// when no picture's boundary lies between its time and the next frame's
// (the first frame of the video gives every picture before it; a segment's
// last frame is scaled, the next one being another segment's).
void DecodeAndScale(SegmentWork& work, const media::Segment& segment, PictureScaler& scaler,
                    const PictureTimeline& boundaries, const std::atomic<bool>& ending) {
  std::unique_lock<std::mutex> guard(work.lock, std::defer_lock);
  bool too_long = false;
  const media::SegmentDecoded decoded = media::DecodeSegment(segment, [&](media::Frame& frame) {
    guard.lock();
    if (work.added > 0) {
      SegmentFrame& before = work.frames.back();
      const bool first_of_all = work.first && work.added == 1;
      work.Decide(before, first_of_all || boundaries.CanGive(before.time, frame.time));
    }
    ++work.added;
    work.frames.emplace_back();
    SegmentFrame& added = work.frames.back();
    added.time = frame.time;
    added.duration = frame.duration;
    added.decoded.TakeFrom(frame);
    while (work.to_scale > kMostFramesToScale && work.ScaleOne(guard, scaler)) {
    }
    if (work.first) {
      // The first segment's frames wait to be taken: a thread decoding far
      // ahead would fill the memory.
      work.changed.wait(guard, [&] { return work.abandoned || work.bytes <= kMostSegmentBytes; });
    } else {
      too_long = work.bytes > kMostSegmentBytes;
    }
    // Once the taking has ended (every picture given, or a message), a
    // segment in flight is not decoded to its end.
    const bool more = !too_long && !work.abandoned && !ending.load(std::memory_order_relaxed);
    guard.unlock();
    return more;
  });
  guard.lock();
  bool checked = decoded.checked && !decoded.stopped && !too_long;
  if (work.added > 0 && !work.frames.back().decided) work.Decide(work.frames.back(), true);
  if (checked) {
    while (work.ScaleOne(guard, scaler)) {
    }
    // Frames the calling thread is scaling.
    work.changed.wait(guard, [&] {
      for (const SegmentFrame& frame : work.frames) {
        if (frame.scaling) return false;
      }
      return true;
    });
  }
  work.checked = checked;
  work.finished = true;
  work.changed.notify_all();
}

// The pictures of the segments in order, and the decoding in order once a
// segment's check has failed: from the segment before it, to the end.
class SegmentsInOrder {
 public:
  SegmentsInOrder(const std::string& path, FramesToPictures& pictures_of, const PictureGeometry& geometry,
                  const std::function<std::string(int64_t, const std::vector<uint8_t>&)>& give)
      : path_(path), pictures_of_(pictures_of), scaler_(geometry), give_(give) {}

  // While a segment is decoded: its frames scaled beside its decoding
  // thread, and the first segment's taken as they are ready.
  std::string Follow(SegmentPictures& item) {
    SegmentWork& work = *item.work;
    std::unique_lock<std::mutex> guard(work.lock);
    auto front_ready = [&] { return work.first && !work.frames.empty() && work.frames.front().Ready(); };
    for (;;) {
      while (front_ready()) {
        SegmentFrame frame = std::move(work.frames.front());
        work.frames.pop_front();
        work.bytes -= frame.bmp.size();
        work.changed.notify_all();
        guard.unlock();
        std::string problem = TakeFrame(frame);
        guard.lock();
        if (!problem.empty() || enough_) {
          work.abandoned = true;
          work.changed.notify_all();
          return problem;
        }
      }
      if (work.finished) return {};
      if (work.ScaleOne(guard, scaler_)) continue;
      work.changed.wait(guard, [&] { return work.finished || work.to_scale > 0 || front_ready(); });
    }
  }

  std::string Take(SegmentPictures& item) {
    SegmentWork& work = *item.work;
    if (!in_order_ && work.checked) {
      // Every frame is ready (the first segment's: those not taken yet).
      for (SegmentFrame& frame : work.frames) {
        std::string problem = TakeFrame(frame);
        if (!problem.empty() || enough_) return problem;
      }
      previous_ = item.segment;
      return {};
    }
    if (!in_order_) {
      in_order_ = std::make_unique<media::SegmentDecoder>();
      const media::Segment& start = previous_ ? *previous_ : *item.segment;
      // The first segment's frames taken as they came are passed over.
      const media::Outcome started = in_order_->Start(start, *item.segment, previous_ ? 0 : consumed_);
      if (!started.ok()) return NoMemoryForReading(path_);
      if (previous_) {
        std::string problem = DecodeInOrder([&](auto& take, bool& stopped) { return in_order_->Decode(*previous_, take, stopped); });
        if (!problem.empty() || enough_) return problem;
      }
    }
    previous_ = item.segment;
    return DecodeInOrder([&](auto& take, bool& stopped) { return in_order_->Decode(*item.segment, take, stopped); });
  }

  // The stream has been read to its end: what the decoder in order still holds.
  std::string Finish() {
    if (!in_order_ || enough_) return {};
    return DecodeInOrder([&](auto& take, bool& stopped) { return in_order_->Finish(take, stopped); });
  }

  // Every picture asked for has been given.
  bool enough() const { return enough_; }

  // The pictures the frame held gives.
  std::string Settle(int64_t count) {
    if (count <= 0) return {};
    if (!held_scaled_) {
      if (held_frame_.width() <= 0) return NoMemoryForReading(path_);  // a frame left unscaled that gives pictures
      held_problem_ = scaler_.Scale(held_frame_, held_bmp_);
      held_frame_.Clear();
      held_scaled_ = true;
    }
    if (!held_problem_.empty()) return path_ + ": " + held_problem_;
    return give_(count, held_bmp_);
  }

 private:
  // A frame of a segment decoded side by side arrives.
  std::string TakeFrame(SegmentFrame& frame) {
    std::string problem = Settle(pictures_of_.Arrives(frame.time, frame.duration));
    if (!problem.empty()) return problem;
    ++consumed_;
    held_bmp_ = std::move(frame.bmp);
    held_problem_ = std::move(frame.problem);
    held_scaled_ = frame.scaled;
    held_frame_.Clear();
    enough_ = pictures_of_.full();
    return {};
  }

  template <typename Run>
  std::string DecodeInOrder(const Run& run) {
    std::string message;
    const std::function<bool(media::Frame&)> take = [&](media::Frame& frame) {
      message = Settle(pictures_of_.Arrives(frame.time, frame.duration));
      if (!message.empty()) return false;
      held_frame_.TakeFrom(frame);
      held_scaled_ = false;
      held_problem_.clear();
      enough_ = pictures_of_.full();
      return !enough_;
    };
    bool stopped = false;
    const media::Outcome outcome = run(take, stopped);
    if (!outcome.ok()) {
      return outcome.failure == media::Failure::kNoMemory ? NoMemoryForReading(path_)
                                                           : DamagedMessage(path_, kVideoKind, outcome);
    }
    return message;
  }

  const std::string& path_;
  FramesToPictures& pictures_of_;
  PictureScaler scaler_;
  std::function<std::string(int64_t, const std::vector<uint8_t>&)> give_;
  media::SharedSegment previous_;
  int64_t consumed_ = 0;  // frames taken from the segments decoded side by side
  bool enough_ = false;   // every picture asked for has been given
  std::unique_ptr<media::SegmentDecoder> in_order_;
  // The frame that gives the next pictures: scaled (its BMP or why not), or
  // held as decoded once decoding in order.
  std::vector<uint8_t> held_bmp_;
  std::string held_problem_;
  bool held_scaled_ = false;
  media::Frame held_frame_;
};

// TakePictures on `decoders` threads decoding segments side by side.
std::string TakePicturesInSegments(const std::string& path, ClipInput& clip, const ClipFacts& facts,
                                   const PictureRequest& request, int decoders, FramesToPictures& pictures_of,
                                   const std::function<std::string(int64_t, const std::vector<uint8_t>&)>& give,
                                   PicturesTaken& taken) {
  const PictureTimeline boundaries(facts.origin + request.from, request.limit);
  std::vector<std::unique_ptr<PictureScaler>> scalers;
  for (int i = 0; i < decoders; ++i) scalers.push_back(std::make_unique<PictureScaler>(request.geometry));
  SegmentsInOrder in_order(path, pictures_of, request.geometry, give);

  std::atomic<bool> ending{false};
  PipelineParts<SegmentPictures> parts;
  parts.produce = [&](const std::function<bool(SegmentPictures&&)>& hand_out) -> std::string {
    const media::Outcome read = clip.input.ReadSegments(kLeastSegmentPackets, [&](media::SharedSegment segment) {
      auto work = std::make_shared<SegmentWork>();
      work->first = media::FactsOf(*segment).number == 0;
      return hand_out(SegmentPictures{std::move(segment), std::move(work)});
    });
    if (read.ok()) return {};
    return read.failure == media::Failure::kNoMemory ? NoMemoryForReading(path) : DamagedMessage(path, kVideoKind, read);
  };
  parts.work = [&](SegmentPictures& item, int worker) -> std::string {
    DecodeAndScale(*item.work, *item.segment, *scalers[static_cast<size_t>(worker)], boundaries, ending);
    return {};
  };
  auto note_end = [&](std::string message) {
    if (!message.empty() || in_order.enough()) ending = true;
    return message;
  };
  parts.take = [&](SegmentPictures& item) { return note_end(in_order.Take(item)); };
  parts.follow = [&](SegmentPictures& item) { return note_end(in_order.Follow(item)); };
  parts.done = [&] { return in_order.enough(); };
  std::string message = RunOrderedPipeline(parts, decoders, static_cast<size_t>(decoders) + 1);
  if (message.empty()) message = in_order.Finish();
  taken.frames = pictures_of.frames();

  if (message.empty() && taken.frames == 0) {
    message = shell::TextIn(Language(), "%s: 映像のストリームから画を1枚もデコードできませんでした", {path});
  }
  if (!message.empty()) return message;
  return in_order.Settle(pictures_of.Ends(taken.end));
}

}  // namespace

std::string PictureResizer::Scale(const std::vector<uint8_t>& bmp, int from_width, int from_height, int width,
                                  int height, std::vector<uint8_t>& scaled) {
  const size_t from_bytes = static_cast<size_t>(format::kBmpBytesPerPixel) * from_width * from_height;
  if (from_width <= 0 || from_height <= 0 || width <= 0 || height <= 0 || bmp.size() != format::kBmpHeaderBytes + from_bytes) {
    return "the picture to scale is not of the size given";
  }
  if (scaled.size() != format::kBmpHeaderBytes + static_cast<size_t>(format::kBmpBytesPerPixel) * width * height) scaled = format::BlankBmp(width, height);
  // Both are bottom-up: the rows are scaled in the order they are stored.
  const media::Outcome outcome =
      resizer_.Scale(bmp.data() + format::kBmpHeaderBytes, from_width, from_height, format::kBmpBytesPerPixel * from_width,
                     scaled.data() + format::kBmpHeaderBytes, width, height, format::kBmpBytesPerPixel * width);
  if (outcome.failure == media::Failure::kNotConvertible) return "the picture cannot be scaled";
  return outcome.ok() ? std::string() : "the picture could not be scaled";
}

std::string ProbeClip(const std::string& path, ClipFacts& facts) {
  facts = ClipFacts{};
  ClipInput clip;
  std::string message = clip.Open(path);
  if (!message.empty()) return message;
  const media::Input& input = clip.input;
  const int video = input.FirstStream(media::StreamKind::kVideo);
  if (video < 0) return shell::TextIn(Language(), "%s: 映像のストリームがありません", {path});
  const media::StreamFacts stream = input.Facts(video);
  message = FrameSizeProblem(path, stream);
  if (message.empty()) message = clip.OpenDecoder(path, video, kVideoKind);
  if (!message.empty()) return message;
  facts.width = stream.width;
  facts.height = stream.height;
  if (facts.width <= 0 || facts.height <= 0) {
    return shell::TextIn(Language(), "%s: 映像のストリームに画の大きさがありません", {path});
  }
  if (stream.shape_width > 0) facts.shape = PixelShape{stream.shape_width, stream.shape_height};
  facts.origin = input.start();
  facts.still = input.IsStill();
  if (facts.still) {
    // A picture lasts as long as it is asked to, whatever the image readers
    // say (one frame at 25 a second).
    facts.origin = 0;
  } else if (stream.duration != media::kNoTime) {
    const int64_t start = stream.start != media::kNoTime ? stream.start : facts.origin;
    facts.length = start + stream.duration - facts.origin;
  } else if (input.duration() != media::kNoTime) {
    facts.length = input.duration();
  }
  if (!facts.still) facts.frames_per_second = stream.average_rate;
  facts.video_codec = stream.codec;
  facts.sound_tracks = clip.SoundTracks();
  facts.default_sound = clip.DefaultSoundTrack(facts.sound_tracks);
  facts.has_sound = !facts.sound_tracks.empty();
  return {};
}

std::string ChooseSoundTrack(const std::string& path, const ClipFacts& facts, int track, int& chosen) {
  return ChooseTrack(path, static_cast<int>(facts.sound_tracks.size()), facts.default_sound, track, chosen);
}

std::string TakePictures(const std::string& path, const ClipFacts& facts, const PictureRequest& request,
                         const PictureSink& sink, const ShareDone& progress, PicturesTaken& taken) {
  taken = PicturesTaken{};
  ClipInput clip;
  std::string message = clip.Open(path);
  if (!message.empty()) return message;
  media::Input& input = clip.input;
  const int video = input.FirstStream(media::StreamKind::kVideo);
  if (video < 0) return shell::TextIn(Language(), "%s: 映像のストリームがありません", {path});
  message = clip.OpenDecoder(path, video, kVideoKind);
  if (!message.empty()) return message;
  if (!facts.still) input.SeekBefore(facts.origin + request.from);

  const int64_t stated_interval = input.Facts(video).frame_interval;
  const int64_t usual_duration = stated_interval > 0 ? stated_interval : kMicrosecondsPerSecond / kPicturesPerSecond;
  const int threads = request.threads > 0 ? request.threads : shell::UsableProcessorCount();
  FramesToPictures pictures_of(facts, request, usual_duration);
  // A frame's pictures to the sink, in picture order.
  auto give_pictures = [&](int64_t count, const std::vector<uint8_t>& bmp) -> std::string {
    for (int64_t i = 0; i < count; ++i) {
      std::string problem = sink(taken.pictures, bmp);
      if (!problem.empty()) return problem;
      ++taken.pictures;
      if (progress && !progress(static_cast<double>(taken.pictures) / static_cast<double>(std::max<int64_t>(request.limit, 1)))) {
        return std::string(shell::kCancelledMessage);
      }
    }
    return {};
  };
  // With two threads or more the decoding spreads over segments of the
  // video, two decoding threads at least (the reading and the calling
  // thread's work are light); a sample of the size search, short, is read
  // in order.
  if (!facts.still && !request.start_at_frame && threads >= 2) {
    return TakePicturesInSegments(path, clip, facts, request, std::clamp(threads - 1, 2, kMostSegmentDecoders), pictures_of,
                                  give_pictures, taken);
  }
  // The decoding thread and the calling thread (the sink) take one processor
  // each, the scalers the rest: one more scaler than that took the decoding
  // thread's processor from it half the time (four processors: 0.72 s
  // against 0.57 s for a 20-second clip).
  const int workers = threads <= 1 ? 0 : std::clamp(threads - 2, 1, kMostScalers);
  std::vector<std::unique_ptr<PictureScaler>> scalers;
  for (int i = 0; i < std::max(workers, 1); ++i) scalers.push_back(std::make_unique<PictureScaler>(request.geometry));
  PipelineParts<HeldPictures> parts;
  // Decoding: which frame gives which pictures, frame after frame.
  parts.produce = [&](const std::function<bool(HeldPictures&&)>& give) -> std::string {
    media::Frame held;
    if (!held.valid()) return NoMemoryForReading(path);
    // Set once the pipeline refuses a picture: it is ending with another
    // part's message, so nothing more is decoded and this part has none.
    bool ending = false;
    // The held frame's pictures handed on to be scaled; the frame is let go.
    auto hand_on = [&](int64_t count) -> std::string {
      if (count <= 0) return {};
      HeldPictures pictures{std::make_unique<media::Frame>(), count, {}};
      if (!pictures.frame->valid()) return NoMemoryForReading(path);
      pictures.frame->TakeFrom(held);
      if (!give(std::move(pictures))) ending = true;
      return {};
    };
    std::string problem = clip.Decode(path, kVideoKind, [&](media::Frame& frame, bool& enough) -> std::string {
      if (facts.still) {
        ++taken.frames;
        held.TakeFrom(frame);
        enough = true;
        return hand_on(request.limit);
      }
      std::string handed = hand_on(pictures_of.Arrives(frame.time, frame.duration));
      if (!handed.empty() || ending) {
        enough = ending;
        return handed;
      }
      held.TakeFrom(frame);
      enough = pictures_of.full();
      return {};
    });
    if (!facts.still) taken.frames = pictures_of.frames();
    if (ending) return {};
    if (problem.empty() && taken.frames == 0) {
      problem = shell::TextIn(Language(), "%s: 映像のストリームから画を1枚もデコードできませんでした", {path});
    }
    if (!problem.empty()) return problem;
    if (facts.still) {
      taken.end = request.from + PictureOffset(request.limit);
      return {};
    }
    return hand_on(pictures_of.Ends(taken.end));
  };
  // Scaling, and the BMP file built.
  parts.work = [&](HeldPictures& pictures, int worker) -> std::string {
    const std::string problem = scalers[static_cast<size_t>(worker)]->Scale(*pictures.frame, pictures.bmp);
    pictures.frame.reset();
    return problem.empty() ? problem : path + ": " + problem;
  };
  parts.take = [&](HeldPictures& pictures) { return give_pictures(pictures.count, pictures.bmp); };
  return RunOrderedPipeline(parts, workers, 2 * static_cast<size_t>(workers) + 2);
}

std::string TakeSound(const std::string& path, int track, int64_t from, int64_t count, const ShareDone& progress,
                      std::vector<int16_t>& samples, int& used) {
  samples.assign(static_cast<size_t>(std::max<int64_t>(count, 0)), 0);
  used = 0;
  ClipInput clip;
  std::string message = clip.Open(path);
  if (!message.empty()) return message;
  const std::vector<SoundTrack> tracks = clip.SoundTracks();
  int chosen = 0;
  message = ChooseTrack(path, static_cast<int>(tracks.size()), clip.DefaultSoundTrack(tracks), track, chosen);
  if (!message.empty() || chosen == 0) return message;
  message = clip.OpenDecoder(path, tracks[static_cast<size_t>(chosen) - 1].stream, kSoundKind);
  if (!message.empty()) return message;
  used = chosen;
  const int64_t origin = clip.input.start();
  clip.input.SeekBefore(origin + from);

  media::MonoConverter resampler(kSoundRate);
  std::vector<int16_t> converted(kSoundChunk);
  bool placed = false;
  int64_t position = 0;  // where the next converted sample goes
  auto store = [&](int got) {
    for (int i = 0; i < got; ++i, ++position) {
      if (position >= 0 && position < count) samples[static_cast<size_t>(position)] = converted[static_cast<size_t>(i)];
    }
  };
  message = clip.Decode(path, kSoundKind, [&](media::Frame& frame, bool& enough) -> std::string {
    if (!resampler.started()) {
      // A rate beyond any sound's (a damaged header) has the resampler build
      // a filter of millions of taps, for seconds and hundreds of megabytes.
      if (frame.sample_rate() <= 0 || frame.sample_rate() > kMostSoundRate) {
        return SoundNotConverted(path, shell::TextIn(Language(), "毎秒 %s サンプル。最大 %s",
                                                     {std::to_string(frame.sample_rate()), std::to_string(kMostSoundRate)}));
      }
      const media::Outcome started = resampler.Start(frame);
      if (started.failure == media::Failure::kNoMemory) return shell::TextIn(Language(), "%s: 音声のためのメモリがありません", {path});
      if (!started.ok()) return SoundNotConverted(path, "libswresample");
    }
    if (!placed) {
      // The first sound decoded sets where the samples start against the pictures.
      const int64_t offset = frame.time == media::kNoTime ? 0 : frame.time - origin - from;
      position = media::SampleAt(offset, kSoundRate);
      placed = true;
    }
    const media::Frame* in = &frame;
    for (;;) {
      int got = 0;
      const media::Outcome converting = resampler.Convert(in, converted.data(), kSoundChunk, got);
      if (!converting.ok()) return SoundNotConverted(path, converting.reason);
      store(got);
      // Once the samples are all there, the rest of the frame is not
      // converted: at a rate of 1 a second (a damaged header) each sample
      // in gives 15,700 out, and a frame would be converted for minutes.
      if (got < kSoundChunk || position >= count) break;
      in = nullptr;
    }
    if (progress && !progress(static_cast<double>(std::clamp<int64_t>(position, 0, count)) / static_cast<double>(std::max<int64_t>(count, 1)))) {
      return std::string(shell::kCancelledMessage);
    }
    enough = position >= count;
    return {};
  });
  if (message.empty() && resampler.started() && position < count) {
    // What the resampler's filter still holds.
    for (;;) {
      int got = 0;
      if (!resampler.Convert(nullptr, converted.data(), kSoundChunk, got).ok() || got <= 0) break;
      store(got);
    }
  }
  return message;
}

}  // namespace reelmake
