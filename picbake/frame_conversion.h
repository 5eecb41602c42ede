// The conversion of one frame of a loaded range: scene histogram, palette,
// pixel mapping, and the bytes of its S05 image and preview.
#pragma once

#include <cstdint>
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
};

// Frame f of store (the settings give the intermediate colours, the colour
// mode and the scene limit; judge belongs to store and the scene limit).
void ConvertFrame(const FrameStore& store, int32_t f, const ConversionSettings& settings, SceneJudge& judge,
                  FrameWorkspace& workspace, FrameOutput& output);

}  // namespace picbake
