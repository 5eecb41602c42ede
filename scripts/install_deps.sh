#!/usr/bin/env bash
# Installs what a script needs on a Debian machine (run as root), by group;
# does nothing when everything is there already.
#   bash scripts/install_deps.sh GROUP...
#     build       compiler and CMake (the programs alone)
#     tests       GoogleTest, GoogleMock, help2man (the manual pages that cmake --install puts in place), gettext (msgfmt checks po/en.po) and the ffmpeg program (the test that runs the README's recipe)
#     dialogs     Qt 6 Widgets, Qt 6 Multimedia (reelplay's player), Qt's own Japanese texts and a Japanese font for the dialogs and their tests
#     fonts       the Japanese font alone (the Windows dialogs under Wine)
#     screenshots a virtual X server for pictures of the dialogs
#     benchmarks  Google Benchmark
#     windows     MinGW-w64, GoogleTest's sources and Wine for the Windows build, and what
#                 scripts/windows_deps.sh builds FFmpeg, dav1d, libpng and zlib with (apt-get source, nasm, meson, ninja)
#     tsan        clang 16 and its ThreadSanitizer runtime (scripts/tsan.sh)
#     fuzz        clang 14 with libFuzzer (scripts/fuzz.sh)
#     video       FFmpeg's libraries and libpng for reelplay's PNG and video output
set -euo pipefail
packages=()
for group in "$@"; do
  case $group in
    build) packages+=(cmake g++ make) ;;
    tests) packages+=(libgtest-dev libgmock-dev help2man gettext ffmpeg) ;;
    dialogs) packages+=(qt6-base-dev qt6-multimedia-dev qt6-translations-l10n fonts-ipafont-gothic) ;;
    fonts) packages+=(fonts-ipafont-gothic) ;;
    screenshots) packages+=(xvfb xauth) ;;
    benchmarks) packages+=(libbenchmark-dev) ;;
    windows) packages+=(g++-mingw-w64-x86-64 libgtest-dev wine wine64 dpkg-dev make pkg-config nasm meson ninja-build) ;;
    tsan) packages+=(clang-16 libclang-rt-16-dev llvm) ;;
    fuzz) packages+=(clang libclang-rt-14-dev libfuzzer-14-dev time) ;;
    video) packages+=(libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev libpng-dev pkg-config) ;;
    *) echo "install_deps.sh: unknown group $group" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
