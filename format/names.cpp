/*
 * Swaps the last eight characters of one image's name for another number and extension, keeping
 * any folder before them.
 */
#include "format/names.h"

#include "shell/text.h"

namespace format {

std::string SeriesFrameName(std::string_view chosen_name, int n) {
  return std::string(shell::DropLastCharacters(chosen_name, kSeriesNumberCharacters)) + shell::FrameNumberText(n) +
         std::string(kSeriesS05Extension);
}

}  // namespace format
