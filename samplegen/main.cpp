// samplegen: writes the project's sample material.
//   samplegen pictures DIR PREFIX COUNT [WIDTH HEIGHT]   DIR/PREFIX0000.bmp …
//   samplegen wave FILE SECONDS [CHANNELS BITS [RATE]]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "samplegen/samplegen.h"
#include "shell/text.h"
#include "shell/whole_file.h"

namespace {

int Usage() {
  std::fputs(
      "usage: samplegen pictures DIR PREFIX COUNT [WIDTH HEIGHT]\n"
      "       samplegen wave FILE SECONDS [CHANNELS BITS [RATE]]\n"
      "Writes an animated 24-bit BMP series PREFIX0000.bmp ... (default 184 x 138)\n"
      "or a PCM WAVE file (default 1 channel, 16 bits, 15700 Hz).\n",
      stderr);
  return 2;
}

int Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string message = shell::SaveWholeFile(path, bytes.data(), static_cast<int32_t>(bytes.size()));
  if (!message.empty()) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), message.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "pictures") == 0) {
    std::string folder = argv[2], prefix = argv[3];
    int count = std::atoi(argv[4]);
    int w = argc >= 7 ? std::atoi(argv[5]) : 184, h = argc >= 7 ? std::atoi(argv[6]) : 138;
    if (count < 1 || count > 10000 || w < 1 || h < 1 || w > 4096 || h > 4096) return Usage();
    for (int i = 0; i < count; ++i) {
      auto bmp = samplegen::EncodeBmp(w, h, samplegen::SamplePicture(i, w, h));
      if (int status = Save(folder + "/" + prefix + shell::FrameNumberText(i) + ".bmp", bmp)) return status;
    }
    return 0;
  }
  if (argc >= 4 && std::strcmp(argv[1], "wave") == 0) {
    double seconds = std::atof(argv[3]);
    int channels = argc >= 6 ? std::atoi(argv[4]) : 1, bits = argc >= 6 ? std::atoi(argv[5]) : 16;
    int rate = argc >= 7 ? std::atoi(argv[6]) : 15700;
    if (seconds <= 0 || seconds > 3600 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
        rate < 1000 || rate > 200000) {
      return Usage();
    }
    return Save(argv[2], samplegen::SampleWave(static_cast<int64_t>(seconds * rate), channels, bits, rate));
  }
  return Usage();
}
