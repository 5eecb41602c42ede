// bench_sound_split: times, in one run, the sound conversion of a 10-minute
// 16-bit stereo 15,700 Hz WAVE file and the split of a 12 MiB movie stream
// against copying the same input bytes, in two ways:
//   cp    - std::system("cp SRC DST") over this program's own temp files
//           (includes starting a shell and cp, a few milliseconds);
//   plain - read and write through one reused 1 MiB buffer, in this process.
// Prints the median of each and the ratio of each run to each copy.
//
//   bench_sound_split [REPETITIONS]   (default 7, after one warm-up round)
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bankcut/split_run.h"
#include "samplegen/samplegen.h"
#include "shell/port.h"
#include "shell/whole_file.h"
#include "shell/work_memory.h"
#include "tonecast/sound_run.h"

namespace {

constexpr int kRate = 15700;
constexpr int64_t kSoundFrames = int64_t{10} * 60 * kRate;
constexpr int32_t kMovieBytes = 12 * 1024 * 1024;
constexpr int32_t kSmallSoundBytes = 4 * kRate;  // 4 seconds of wav.bin beside the movie

class BenchPort : public shell::Port {
 public:
  void ShowMessage(std::string_view text, shell::MessageIcon) override { last = std::string(text); }
  std::string last;
};

double Milliseconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool Save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string message = shell::SaveWholeFile(path, bytes.data(), static_cast<int32_t>(bytes.size()));
  if (!message.empty()) std::fprintf(stderr, "%s: %s\n", path.c_str(), message.c_str());
  return message.empty();
}

// The in-process copy: read and write through one 1 MiB buffer that is
// taken once, as a copy program does when the kernel cannot copy for it.
bool PlainCopy(const std::string& from, const std::string& to) {
  static std::vector<uint8_t> buffer(size_t{1} << 20);
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  for (;;) {
    ssize_t got = read(in, buffer.data(), buffer.size());
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    if (write(out, buffer.data(), static_cast<size_t>(got)) != got) {
      ok = false;
      break;
    }
  }
  close(in);
  return close(out) == 0 && ok;
}

bool SystemCopy(const std::string& from, const std::string& to) {
  std::string command = "cp '" + from + "' '" + to + "'";
  return std::system(command.c_str()) == 0;
}

struct Timings {
  std::vector<double> run, cp, plain;
};

void Report(const char* title, const Timings& t) {
  double run = Median(t.run), cp = Median(t.cp), plain = Median(t.plain);
  std::printf("%s\n", title);
  std::printf("  run               median %8.2f ms\n", run);
  std::printf("  cp (std::system)  median %8.2f ms   run / cp    = %.2f\n", cp, run / cp);
  std::printf("  plain read+write  median %8.2f ms   run / plain = %.2f\n", plain, run / plain);
}

}  // namespace

int main(int argc, char** argv) {
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::string pattern = (std::filesystem::temp_directory_path() / "sound_split.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr || pattern.find('\'') != std::string::npos) {
    std::fprintf(stderr, "bench_sound_split: cannot make a temp folder\n");
    return 1;
  }
  const std::string dir = pattern;
  const std::string wave = dir + "/track.wav", movie = dir + "/mov.bin";

  std::vector<uint8_t> wave_bytes = samplegen::SampleWave(kSoundFrames, 2, 16, kRate);
  std::vector<uint8_t> movie_bytes(kMovieBytes);
  for (size_t i = 0; i < movie_bytes.size(); ++i) movie_bytes[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  std::vector<uint8_t> small_sound(kSmallSoundBytes, 128);
  const std::vector<uint8_t> index = {46, 138, 0, 24, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  if (!Save(wave, wave_bytes) || !Save(movie, movie_bytes) || !Save(dir + "/wav.bin", small_sound) ||
      !Save(dir + "/IDX00.DAT", index)) {
    return 1;
  }
  // The conversion writes its own wav.bin beside the WAVE file; keep it apart
  // from the split's inputs.
  std::filesystem::create_directory(dir + "/sound");
  const std::string sound_wave = dir + "/sound/track.wav";
  std::filesystem::rename(wave, sound_wave);

  std::printf("inputs in %s\n", dir.c_str());
  std::printf("  WAVE: %lld sample frames, 16-bit stereo, %d Hz, %zu bytes\n", static_cast<long long>(kSoundFrames),
              kRate, wave_bytes.size());
  std::printf("  mov.bin: %d bytes; wav.bin beside it: %d bytes; IDX00.DAT: %zu bytes\n", kMovieBytes,
              kSmallSoundBytes, index.size());
  std::printf("%d repetitions after one warm-up round\n\n", repetitions);

  BenchPort port;
  shell::Tool tonecast_tool("tonecast", shell::kSmallProgramWorkSlots, port);
  shell::Tool bankcut_tool("bankcut", shell::kSmallProgramWorkSlots, port);
  Timings sound, split;
  bool all_ok = true;
  for (int round = 0; round <= repetitions; ++round) {
    bool ok = true;
    double t_run = Milliseconds([&] {
      ok = tonecast::RunSoundConversion(sound_wave, tonecast_tool) == shell::RunOutcome::kSucceeded;
    });
    double t_cp = Milliseconds([&] { ok = SystemCopy(sound_wave, dir + "/sound/cp.wav") && ok; });
    double t_plain = Milliseconds([&] { ok = PlainCopy(sound_wave, dir + "/sound/plain.wav") && ok; });
    double s_run = Milliseconds([&] {
      ok = bankcut::RunSplit(movie, bankcut_tool) == shell::RunOutcome::kSucceeded && ok;
    });
    double s_cp = Milliseconds([&] { ok = SystemCopy(movie, dir + "/cp.bin") && ok; });
    double s_plain = Milliseconds([&] { ok = PlainCopy(movie, dir + "/plain.bin") && ok; });
    if (!ok) {
      std::fprintf(stderr, "round %d failed (last message: %s)\n", round, port.last.c_str());
      all_ok = false;
      break;
    }
    if (round == 0) continue;  // warm-up
    sound.run.push_back(t_run);
    sound.cp.push_back(t_cp);
    sound.plain.push_back(t_plain);
    split.run.push_back(s_run);
    split.cp.push_back(s_cp);
    split.plain.push_back(s_plain);
  }

  if (all_ok) {
    std::error_code error;
    const auto out_size = std::filesystem::file_size(dir + "/sound/wav.bin", error);
    const auto last_piece = std::filesystem::file_size(dir + "/mov23.BIN", error);
    if (error || out_size != static_cast<uintmax_t>(kSoundFrames) || last_piece != static_cast<uintmax_t>(format::kPieceBytes)) {
      std::fprintf(stderr, "unexpected outputs\n");
      all_ok = false;
    }
  }
  if (all_ok) {
    Report("RunSoundConversion (10 min 16-bit stereo) vs copying the WAVE file", sound);
    Report("RunSplit (12 MiB mov.bin, 24 pieces, small wav.bin, index) vs copying mov.bin", split);
    std::printf("\ntarget: run within 2x of the copy\n");
  }
  std::filesystem::remove_all(dir);
  return all_ok ? 0 : 1;
}
