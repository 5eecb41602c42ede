// The README's by-hand recipe, run as a user would run it: its commands as
// README.md spells them, one after another in an empty folder holding a
// short 16:9 clip (made by the ffmpeg program itself), with the programs of
// this build first on PATH. The chain must end with the pieces, and the
// pictures must keep the clip's shape (black bands above and below). Skipped
// where the ffmpeg program is not installed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/test_folder.h"
#include "tools/readme_recipe/readme_section.h"

namespace readme_recipe {
namespace {

constexpr std::string_view kHeading = "## Preparing your pictures and sound";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A command for sh, quoted as one argument.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs a command line with sh in the folder, PATH led by this build's
// programs, no input; its output goes to the log. The exit status, or -1.
int RunInFolder(const std::string& command, const shell::TestFolder& folder, const std::string& log) {
  const std::string path = std::string(PICBAKE_DIR) + ":" + REELPACK_DIR + ":" + TONECAST_DIR + ":" + BANKCUT_DIR +
                           ":" + (std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
  const std::string line = "cd " + Quoted(folder.path().string()) + " && PATH=" + Quoted(path) + " sh -c " +
                           Quoted(command) + " </dev/null >>" + Quoted(log) + " 2>&1";
  const int status = std::system(line.c_str());
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool FfmpegInstalled() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Whether row y (from the top) of a bottom-up 24-bit BMP is black throughout.
bool RowIsBlack(const std::vector<uint8_t>& bmp, int y) {
  const uint32_t width = U32At(bmp, 18), height = U32At(bmp, 22), offset = U32At(bmp, 10);
  const size_t stride = (width * 3 + 3) / 4 * 4;
  const size_t start = offset + (height - 1 - static_cast<uint32_t>(y)) * stride;
  for (size_t i = 0; i < width * 3; ++i) {
    if (bmp.at(start + i) > 16) return false;  // the encoder's black, give or take its rounding
  }
  return true;
}

TEST(ReadmeRecipe, TheCommandsAsWrittenEndWithThePieces) {
  if (!FfmpegInstalled()) GTEST_SKIP() << "the ffmpeg program is not installed: the README's recipe needs it";
  const std::string readme = ReadText(std::filesystem::path(MOVIECHAIN_SOURCE_DIR) / "README.md");
  const std::vector<std::string> commands = CommandLines(FencedBlockUnder(readme, kHeading));
  ASSERT_FALSE(commands.empty()) << "README.md has no command block under \"" << kHeading << "\"";

  shell::TestFolder folder, logs;
  const std::string log = logs / "recipe.log";
  // One second of a 16:9 clip with sound, as a user's clip.mp4.
  ASSERT_EQ(RunInFolder("ffmpeg -f lavfi -i testsrc2=size=320x180:rate=30:duration=1 -f lavfi "
                        "-i sine=frequency=440:sample_rate=44100:duration=1 -c:v mpeg4 -c:a aac -shortest clip.mp4",
                        folder, log),
            0)
      << ReadText(log);
  for (const std::string& command : commands) {
    ASSERT_EQ(RunInFolder(command, folder, log), 0) << "the README's command failed: " << command << "\n"
                                                    << ReadText(log);
  }

  const std::vector<uint8_t> picture = folder.Read("shots/clip0000.bmp");
  ASSERT_GE(picture.size(), 54u) << ReadText(log);
  const uint32_t width = U32At(picture, 18), height = U32At(picture, 22);
  EXPECT_EQ(width, 184u);
  EXPECT_EQ(height, 138u);
  // The clip's shape kept: 184 × 103 or so in the middle, black above and below.
  EXPECT_TRUE(RowIsBlack(picture, 0));
  EXPECT_TRUE(RowIsBlack(picture, static_cast<int>(height) - 1));
  EXPECT_FALSE(RowIsBlack(picture, static_cast<int>(height) / 2));
  EXPECT_TRUE(folder.Has("shots/clip0029.bmp"));

  for (const char* piece : {"movie/mov00.BIN", "movie/wav00.BIN"}) {
    EXPECT_FALSE(folder.Read(piece).empty()) << piece << " is missing\n" << ReadText(log);
  }
  const std::vector<uint8_t> index = folder.Read("movie/IDX00.DAT");
  ASSERT_GE(index.size(), 5u);
  EXPECT_EQ(index[4], 1);  // one sound piece, entered by bankcut
  // Nothing the recipe leaves in the clip's folder but its own folders.
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"clip.mp4", "movie", "screens", "shots"}));
}

}  // namespace
}  // namespace readme_recipe
