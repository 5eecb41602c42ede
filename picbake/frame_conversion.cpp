#include "picbake/frame_conversion.h"

#include "picbake/palette.h"
#include "picbake/s05_image.h"

namespace picbake {

void ConvertFrame(const FrameStore& frames, FramePixels& pixels, int32_t f, const ConversionSettings& settings,
                  SceneJudge& judge, FrameWorkspace& workspace, FrameOutput& output) {
  const FrameRecord* frame = nullptr;
  output.failure = pixels.Find(f, frame);
  if (output.failure.empty()) {
    output.failure = BuildSceneHistogram(frames, f, settings.scene_limit, judge, workspace.scene);
  }
  if (!output.failure.empty()) return;
  BuildRgbImage(*frame, workspace.image);
  BuildStrengthMap(workspace.image, settings.intermediate, workspace.strength);
  const ScreenPalette palette = BuildScreenPalette(workspace.scene, settings.colour_mode);
  MapPixels(workspace.image, palette, workspace.strength, workspace.index);
  BuildS05Image(workspace.index, palette, output.s05);
  BuildPreviewPicture(*frame, workspace.index, palette, output.preview);
}

}  // namespace picbake
