#include "picbake/frame_conversion.h"

#include "picbake/palette.h"
#include "picbake/s05_image.h"

namespace picbake {

void ConvertFrame(const FrameStore& store, int32_t f, const ConversionSettings& settings, SceneJudge& judge,
                  FrameWorkspace& workspace, FrameOutput& output) {
  const FrameRecord& frame = store.frame(f);
  BuildRgbImage(frame, workspace.image);
  BuildStrengthMap(workspace.image, settings.intermediate, workspace.strength);
  BuildSceneHistogram(store, f, settings.scene_limit, judge, workspace.scene);
  const ScreenPalette palette = BuildScreenPalette(workspace.scene, settings.colour_mode);
  MapPixels(workspace.image, palette, workspace.strength, workspace.index);
  BuildS05Image(workspace.index, palette, output.s05);
  BuildPreviewPicture(frame, workspace.index, palette, output.preview);
}

}  // namespace picbake
