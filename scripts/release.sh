#!/usr/bin/env bash
# Makes the release archives in dist/, named after the project and its
# version (project() in CMakeLists.txt):
#   dist/NAME-VERSION-windows-x64.zip   the six Windows programs, README.txt for
#                                       Windows users, LICENSE.txt and
#                                       THIRD-PARTY-NOTICES.txt (the licences of the
#                                       libraries inside the programs, in full)
#   dist/NAME-VERSION-linux-x64.tar.gz  the tree `cmake --install` makes of a
#                                       Release build
# Each archive is checked before it is put in place: its list of files, its
# programs unpacked and run (under Wine for the .exe files), and each .exe a
# window-system program without symbols that carries its icon, manifest and
# version. An archive that is missing a program is not made.
#
#   bash scripts/release.sh [--windows-only | --linux-only]
#                           [--windows-build DIR] [--linux-build DIR]
#
# --windows-build DIR  the MinGW build folder scripts/build_windows.sh builds
#                      the programs in (build-windows/ by default).
# --linux-build DIR    the Linux Release build folder (build-release/ by
#                      default, configured and built here).
# JOBS sets the number of compile jobs (all processors by default).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

programs=(reelmake reelplay picbake reelpack tonecast bankcut)
make_windows=yes
make_linux=yes
windows_build=
linux_build=build-release
jobs=${JOBS:-$(nproc)}
while [[ $# -gt 0 ]]; do
  case $1 in
    --windows-only) make_linux=no ;;
    --linux-only) make_windows=no ;;
    --windows-build) windows_build=${2:?--windows-build needs a folder}; shift ;;
    --linux-build) linux_build=${2:?--linux-build needs a folder}; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "release: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done

fail() {
  echo "release: $*" >&2
  exit 1
}

# NAME and VERSION from a configured build's cache, which project() filled.
project_value() {
  sed -n "s/^$2:STATIC=//p" "$1/CMakeCache.txt"
}

mkdir -p dist
work=$(mktemp -d "$root/dist/.release.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The archive is written beside its final name and moved there once checked.
put_in_place() {
  mv -f "$1" "$2"
  echo "release: wrote $2 ($(du -h "$2" | cut -f1))"
}

# ---------------------------------------------------------------- Windows

# The text of a copyright file of a Debian package on this machine: the
# package is the first installed that matches the pattern.
debian_copyright() {
  local file
  for file in /usr/share/doc/$1/copyright; do
    if [[ -f $file ]]; then
      cat "$file"
      return
    fi
  done
  fail "no /usr/share/doc/$1/copyright on this machine: install the package (scripts/install_deps.sh video) for its licence text"
}

# The version of a Debian source package the Windows build compiled, as
# scripts/windows_deps.sh recorded it in its prefix (inputs.txt).
source_version() {
  local version
  version=$(sed -n "s/^built from: $1=//p; s/^$1=//p" "$deps_inputs" | head -n 1)
  [[ -n $version ]] || fail "$deps_inputs names no version of $1"
  echo "Debian source package $1, version $version"
}

# Mingw-w64's thread library, linked into every program: its paragraphs of
# the package's copyright file and the expat licence they name.
winpthreads_copyright() {
  local file=/usr/share/doc/mingw-w64-x86-64-dev/copyright
  [[ -f $file ]] || fail "no $file on this machine (scripts/install_deps.sh windows)"
  awk 'BEGIN { RS = ""; ORS = "\n\n" } /^Files:[^\n]*winpthreads/ || /^License: expat\n/' "$file"
}

write_notices() {
  local rule='================================================================================'
  # (Read first: a failure inside the text below would go unseen.)
  local ffmpeg dav1d libpng zlib winpthreads lgpl
  ffmpeg=$(debian_copyright 'libavcodec[0-9]*')
  dav1d=$(debian_copyright 'libdav1d[0-9]*')
  libpng=$(debian_copyright 'libpng16-[0-9]*')
  zlib=$(debian_copyright zlib1g)
  winpthreads=$(winpthreads_copyright)
  [[ -n $winpthreads ]] || fail "no winpthreads paragraph in mingw-w64-x86-64-dev's copyright file"
  lgpl=$(cat /usr/share/common-licenses/LGPL-2.1)
  local ffmpeg_version dav1d_version libpng_version zlib_version winpthreads_version
  ffmpeg_version=$(source_version ffmpeg)
  dav1d_version=$(source_version dav1d)
  libpng_version=$(source_version libpng1.6)
  zlib_version=$(source_version zlib)
  winpthreads_version=$(source_version mingw-w64-x86-64-dev)
  cat <<EOF
Third-party software in moviechain $version for Windows
$rule

The moviechain programs are under the MIT License (LICENSE.txt). Built into
them are the libraries below; each keeps its own licence, given here in full.
Each was compiled from the Debian source package named below, at the version
given (scripts/windows_deps.sh in moviechain's source holds the recipe and
FFmpeg's configure flags); the sources are in Debian's archive
("apt-get source NAME=VERSION"). The licence texts are those of the Debian
packages.

FFmpeg is used under the GNU Lesser General Public License 2.1 or later,
built without its GPL parts. It is linked into reelmake.exe and reelplay.exe;
to use another version of it, rebuild the programs from moviechain's source
(MIT License) with scripts/build_windows.sh against it.

Contents
  1. FFmpeg (libavformat, libavcodec, libswscale, libswresample, libavutil)
     in reelmake.exe and reelplay.exe: LGPL 2.1 or later
  2. dav1d (the AV1 decoder FFmpeg uses) in reelmake.exe and reelplay.exe:
     BSD 2-clause
  3. libpng in reelmake.exe and reelplay.exe: libpng licence
  4. zlib in reelmake.exe and reelplay.exe: zlib licence
  5. MinGW-w64 winpthreads in every program: MIT (expat)
  The GCC runtime (libstdc++, libgcc) is linked under the GCC Runtime Library
  Exception, which asks for no notice.

$rule
1. FFmpeg — $ffmpeg_version
$rule

$ffmpeg

--------------------------------------------------------------------------------
The GNU Lesser General Public License, version 2.1 (the text the notice above
refers to as /usr/share/common-licenses/LGPL-2.1)
--------------------------------------------------------------------------------

$lgpl

$rule
2. dav1d — $dav1d_version
$rule

$dav1d

$rule
3. libpng — $libpng_version
$rule

$libpng

$rule
4. zlib — $zlib_version
$rule

$zlib

$rule
5. MinGW-w64 winpthreads — $winpthreads_version
$rule

$winpthreads
EOF
}

# Text files for Windows: line ends CR LF.
windows_text() {
  sed 's/\r$//; s/$/\r/'
}

make_windows_archive() {
  local build=${windows_build:-build-windows}
  BUILD_DIR=$build JOBS=$jobs bash scripts/build_windows.sh
  name=$(project_value "$build" CMAKE_PROJECT_NAME)
  version=$(project_value "$build" CMAKE_PROJECT_VERSION)
  [[ -n $name && -n $version ]] || fail "$build/CMakeCache.txt names no project and version"
  local deps
  deps=$(sed -n 's/^MOVIECHAIN_WINDOWS_DEPS:PATH=//p' "$build/CMakeCache.txt")
  deps_inputs=$deps/inputs.txt
  [[ -n $deps && -f $deps_inputs ]] ||
    fail "$build was not configured with the libraries of scripts/windows_deps.sh (no $deps_inputs)"
  local base=$name-$version-windows-x64
  local stage=$work/windows/$base
  mkdir -p "$stage"

  # The build's own output first (build_windows.sh also copies each program
  # to the top of its folder).
  local missing=() program exe
  for program in "${programs[@]}"; do
    exe=
    for candidate in "$build/$program/$program.exe" "$build/$program.exe"; do
      if [[ -f $candidate ]]; then exe=$candidate; break; fi
    done
    if [[ -z $exe ]]; then missing+=("$program.exe"); continue; fi
    cp "$exe" "$stage/$program.exe"
  done
  if [[ ${#missing[@]} -gt 0 ]]; then
    fail "the Windows archive needs all six programs; not built in $build: ${missing[*]} (no archive written)"
  fi
  sed "s/@VERSION@/$version/" docs/windows/README.txt | windows_text >"$stage/README.txt"
  windows_text <LICENSE >"$stage/LICENSE.txt"
  write_notices >"$work/notices.txt"
  windows_text <"$work/notices.txt" >"$stage/THIRD-PARTY-NOTICES.txt"

  local archive=$work/$base.zip
  (cd "$work/windows" && TZ=UTC zip -X -q -r "$archive" "$base")

  # The check: the list, then the programs unpacked and run.
  echo "release: $base.zip holds:"
  unzip -l "$archive" | sed 's/^/  /'
  local expected listed
  expected=$(for f in "${programs[@]/%/.exe}" README.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do echo "$base/$f"; done | sort)
  listed=$(unzip -Z1 "$archive" | grep -v '/$' | sort)
  [[ $listed == "$expected" ]] || fail "$base.zip does not hold what it should: $(diff <(echo "$expected") <(echo "$listed") | tr '\n' ' ')"
  local unpacked=$work/windows-unpacked
  mkdir -p "$unpacked"
  unzip -q "$archive" -d "$unpacked"
  local unpacked_programs=()
  for program in "${programs[@]}"; do unpacked_programs+=("$unpacked/$base/$program.exe"); done
  bash scripts/check_windows_programs.sh "$version" "${unpacked_programs[@]}" | sed "s|$unpacked/||; s/^/  /" ||
    fail "a program of $base.zip is not as a user should get it (above)"
  if command -v wine >/dev/null; then
    export WINEDEBUG=-all
    export WINEPREFIX=${WINEPREFIX:-$root/$build/wineprefix}
    wineboot --init >/dev/null 2>&1 || true
    for program in "${programs[@]}"; do
      local said
      said=$(cd "$unpacked/$base" && wine "./$program.exe" --version </dev/null 2>&1 | tr -d '\r' | head -n 1)
      [[ $said == "$program $version" ]] || fail "$program.exe from the archive said '$said' to --version under Wine"
      echo "  wine $program.exe --version: $said"
    done
  else
    echo "release: Wine is not installed: the programs of $base.zip were not run"
  fi
  put_in_place "$archive" "dist/$base.zip"
}

# ---------------------------------------------------------------- Linux

make_linux_archive() {
  local build=$linux_build
  if [[ $build == build-release ]]; then
    bash scripts/install_deps.sh build dialogs video
  fi
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_DIALOGS=ON -DBUILD_TESTS=OFF -DBUILD_BENCHMARKS=OFF \
    -DSANITIZE=OFF >/dev/null
  cmake --build "$build" -j"$jobs"
  name=$(project_value "$build" CMAKE_PROJECT_NAME)
  version=$(project_value "$build" CMAKE_PROJECT_VERSION)
  local machine
  machine=$(uname -m)
  [[ $machine != x86_64 ]] || machine=x64
  local base=$name-$version-linux-$machine
  local stage=$work/linux
  mkdir -p "$stage"
  cmake --install "$build" --prefix "$stage/$base" >/dev/null
  local missing=() program
  for program in "${programs[@]}"; do
    [[ -x $stage/$base/bin/$program ]] || missing+=("$program")
  done
  if [[ ${#missing[@]} -gt 0 ]]; then
    fail "the Linux archive needs all six programs; not built in $build: ${missing[*]} (no archive written)"
  fi

  local archive=$work/$base.tar.gz
  tar -C "$stage" --sort=name --owner=0 --group=0 --numeric-owner -czf "$archive" "$base"
  echo "release: $base.tar.gz holds:"
  tar -tzvf "$archive" | sed 's/^/  /'
  local unpacked=$work/linux-unpacked
  mkdir -p "$unpacked"
  tar -C "$unpacked" -xzf "$archive"
  for program in "${programs[@]}"; do
    local said
    said=$(ASAN_OPTIONS=detect_leaks=0 "$unpacked/$base/bin/$program" --version </dev/null 2>&1 | head -n 1)
    [[ $said == "$program $version" ]] || fail "$program from the archive said '$said' to --version"
    echo "  $program --version: $said"
  done
  put_in_place "$archive" "dist/$base.tar.gz"
}

if [[ $make_windows == yes ]]; then make_windows_archive; fi
if [[ $make_linux == yes ]]; then make_linux_archive; fi
