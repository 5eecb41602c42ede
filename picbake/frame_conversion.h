// The conversion of one frame of a run: scene histogram, palette, pixel
// mapping, and the bytes of its S05 image and preview.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picbake/bmp_frame.h"
#include "picbake/conversion_run.h"
#include "picbake/frame_file.h"
#include "picbake/pixel_mapping.h"
#include "picbake/scene_judgement.h"
#include "shell/message_detail.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"

namespace picbake {

// The memory one converting thread works in, reused from frame to frame.
struct FrameWorkspace {
  std::array<int32_t*, 3> planes{};  // the RGB planes, rows split, room for the largest picture
  uint8_t* carries = nullptr;         // the strengths the mapping carries errors with
  SceneHistogram scene{};
};

// One converted frame: its mapped picture and palette, and the frame's
// record and header bytes (what the preview takes from it); or why there is
// none.
struct FrameOutput {
  IndexMap* index = nullptr;
  ScreenPalette palette{};
  FrameRecord frame;  // bytes null: they are header
  std::array<uint8_t, format::kBmpHeaderBytes> header{};
  std::string failure;  // "" when converted
};

// The bytes of a converted frame's two files, in buffers the converting
// thread keeps from frame to frame (so the 680 KB it writes into them stay
// warm in its cache).
struct OutputFiles {
  uint8_t* s05 = nullptr;      // kS05FileSize bytes
  uint8_t* preview = nullptr;  // room for the largest preview
  int32_t preview_length = 0;
};

// What each converting thread works in (a workspace, the output of the
// frame it converted last and the bytes of that frame's files), carved out
// of one block taken at once: a run's buffers are touched fresh only once,
// and large pages (where the system has them) make that cheap. Sized for the
// largest picture.
class ConversionMemory {
 public:
  // The block comes from a private table with the largest grant of work.
  ConversionMemory(int threads, const shell::WorkBlockTable& work);
  ConversionMemory(const ConversionMemory&) = delete;
  ConversionMemory& operator=(const ConversionMemory&) = delete;

  bool Ready() const { return ready_; }
  FrameWorkspace& Workspace(int i) { return workspaces_[static_cast<size_t>(i)]; }
  FrameOutput& Output(int i) { return outputs_[static_cast<size_t>(i)]; }
  OutputFiles& Files(int i) { return files_[static_cast<size_t>(i)]; }

 private:
  shell::WorkBlockTable table_{1};
  bool ready_ = false;
  std::vector<FrameWorkspace> workspaces_;
  std::vector<FrameOutput> outputs_;
  std::vector<OutputFiles> files_;
};

// Frame f: frames holds the records and histograms, pixels finds the bytes
// (the settings give the intermediate colours, the colour mode and the scene
// limit; judge belongs to frames, pixels and the scene limit). A frame whose
// pixels cannot be had leaves its text in output.failure.
void ConvertFrame(const FrameStore& frames, FramePixels& pixels, int32_t f, const ConversionSettings& settings,
                  SceneJudge& judge, FrameWorkspace& workspace, FrameOutput& output);

// The bytes of a converted frame's S05 image and, with_preview, its preview,
// in files (preview_length 0 without it).
void BuildOutputFiles(const FrameOutput& output, OutputFiles& files, bool with_preview);

// A frame's files written to their temporaries (the S05 image, then the
// preview where the run writes previews), or why not: staged counts the files staged, in that order, and
// failure is the message of the first file that could not be (the detail
// names it), or of the conversion.
struct StagedFrame {
  std::array<shell::StagedFile, 2> files;
  int32_t staged = 0;
  std::string failure;
  shell::MessageDetail detail;
  bool stopped = false;  // the failure is a write's that saw a stop request ("中止しました")
};

// Drops whatever staged holds and makes it empty.
void ClearStagedFrame(StagedFrame& staged);

// Puts a frame's staged files in place in their order, and then gives its
// failure (with its detail): "" when the frame is saved whole. Once a file
// cannot be placed, the files after it are dropped. stopped is set when the
// message is a stop's: a placing or a staging that saw a stop request.
std::string PlaceStagedFrame(StagedFrame& staged, shell::MessageDetail& detail, bool& stopped);

}  // namespace picbake
