// make_icon_file KIND OUTPUT.ico: writes a program's icon, drawn at the
// sizes the Windows shell shows (16 to 256 pixels), for the resource compiler
// of the Windows build. KIND is picture, film, sound, scissors or player.
#include <cstdio>
#include <optional>
#include <string_view>

#include "shell/dialog/icon_pixels.h"
#include "tools/program_icon/icon_file.h"

namespace {

constexpr int kSizes[] = {16, 20, 24, 32, 40, 48, 64, 256};

std::optional<shell::IconKind> KindNamed(std::string_view name) {
  if (name == "picture") return shell::IconKind::kPicture;
  if (name == "film") return shell::IconKind::kFilmReel;
  if (name == "sound") return shell::IconKind::kSoundWave;
  if (name == "scissors") return shell::IconKind::kScissors;
  if (name == "player") return shell::IconKind::kPlayer;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<shell::IconKind> kind = argc == 3 ? KindNamed(argv[1]) : std::nullopt;
  if (!kind) {
    std::fprintf(stderr, "usage: make_icon_file picture|film|sound|scissors|player OUTPUT.ico\n");
    return 2;
  }
  std::vector<program_icon::IconPicture> pictures;
  for (int size : kSizes) pictures.push_back({size, shell::DrawIconPixels(*kind, size)});
  const std::vector<uint8_t> bytes = program_icon::IconFileBytes(pictures);
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
