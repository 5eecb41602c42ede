// The conversion of one frame of a run: scene histogram, palette, pixel
// mapping, and the bytes of its S05 image and preview.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picbake/bmp_frame.h"
#include "picbake/conversion_run.h"
#include "picbake/pixel_mapping.h"
#include "picbake/scene_judgement.h"

namespace picbake {

// Buffers that one converting thread reuses from frame to frame.
struct FrameWorkspace {
  RgbImage image;
  StrengthMap strength;
  SceneHistogram scene{};
  IndexMap index;
};

struct FrameOutput {
  std::vector<uint8_t> s05;
  std::vector<uint8_t> preview;
  std::string failure;  // why the frame could not be converted; "" when the bytes are there
};

// Frame f: frames holds the records and histograms, pixels finds the bytes
// (the settings give the intermediate colours, the colour mode and the scene
// limit; judge belongs to frames, pixels and the scene limit). A frame whose
// pixels cannot be had leaves its text in output.failure.
void ConvertFrame(const FrameStore& frames, FramePixels& pixels, int32_t f, const ConversionSettings& settings,
                  SceneJudge& judge, FrameWorkspace& workspace, FrameOutput& output);

}  // namespace picbake
