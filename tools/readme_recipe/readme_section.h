// The commands a README gives under a heading: the first fenced code block
// of its section, read as a shell reads its lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace readme_recipe {

// The lines inside the first fenced block (``` … ```) after the line that is
// exactly `heading` ("## Preparing your pictures and sound") and before the
// next heading of that level or a higher one; none when there is no such
// block.
std::vector<std::string> FencedBlockUnder(std::string_view markdown, std::string_view heading);

// The commands of a block: a line that ends in a backslash goes on with the
// next, blank lines and comments ("# …") are no commands.
std::vector<std::string> CommandLines(const std::vector<std::string>& block);

}  // namespace readme_recipe
