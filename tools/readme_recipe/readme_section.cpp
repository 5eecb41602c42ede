/*
 * Pulls shell commands out of Markdown in two steps: FencedBlockUnder copies the lines of a
 * section's first fenced block, and CommandLines turns such lines into whole commands. The line
 * helpers work on views into the caller's text, so the block is copied into strings before it is
 * returned. No state is kept between calls, and a block that can't be found gives an empty vector,
 * not an error.
 */
#include "tools/readme_recipe/readme_section.h"

namespace readme_recipe {
namespace {

constexpr std::string_view kFence = "```";

// The number of '#' that make a line a heading ("## Title": 2), 0 for none.
size_t HeadingLevel(std::string_view line) {
  const size_t hashes = line.find_first_not_of('#');
  if (hashes == 0 || hashes == std::string_view::npos || line[hashes] != ' ') return 0;
  return hashes;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // Without this break, npos + 1 would wrap to 0, nothing would be removed and the loop would
    // never end.
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool IsBlankOrComment(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string_view::npos || line[first] == '#';
}

}  // namespace

std::vector<std::string> FencedBlockUnder(std::string_view markdown, std::string_view heading) {
  const std::vector<std::string_view> lines = Lines(markdown);
  const size_t level = HeadingLevel(heading);
  size_t at = 0;
  while (at < lines.size() && lines[at] != heading) ++at;
  if (at == lines.size()) return {};
  for (++at; at < lines.size(); ++at) {
    const size_t other = HeadingLevel(lines[at]);
    // "### Detail" (3) stays inside "## Recipe" (2), while "## Next" ends it.
    if (other != 0 && other <= level) return {};
    if (lines[at].starts_with(kFence)) break;
  }
  std::vector<std::string> block;
  for (++at; at < lines.size(); ++at) {
    if (lines[at].starts_with(kFence)) return block;
    block.emplace_back(lines[at]);
  }
  return {};  // the block is never closed
}

std::vector<std::string> CommandLines(const std::vector<std::string>& block) {
  std::vector<std::string> commands;
  std::string pending;
  for (const std::string& line : block) {
    // Skipped only when no command is pending: after a backslash, even a '#' line belongs to the
    // command.
    if (pending.empty() && IsBlankOrComment(line)) continue;
    if (line.ends_with('\\')) {
      pending += line.substr(0, line.size() - 1);
      continue;
    }
    commands.push_back(pending + line);
    pending.clear();
  }
  if (!pending.empty()) commands.push_back(pending);
  return commands;
}

}  // namespace readme_recipe
