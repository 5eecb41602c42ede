#!/usr/bin/env bash
# Builds the libraries reelmake.exe and reelplay.exe link, static for
# x86_64-w64-mingw32, from Debian's own source packages: zlib, libpng, dav1d
# and a minimal LGPL FFmpeg (no GPL parts; the preview video is MPEG-4 part 2
# with AAC sound). The versions are the ones the Linux build uses (read from
# dpkg), so the Windows and Linux programs decode alike.
#
# The result is a prefix outside the clone,
#   ${MOVIECHAIN_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/moviechain-windows-deps}/<key>
# where the key is a hash of everything that goes into it: the source package
# versions, the cross compiler's and tools' versions and this script itself
# (its configure flags and build steps). A prefix whose key matches is used
# as it is; otherwise it is built in a temporary folder beside it and renamed
# into place once complete, so a stopped build leaves nothing that looks
# finished. Two runs at once wait for each other (the second then reuses the
# first's prefix).
#
#   bash scripts/windows_deps.sh          # prints the prefix on stdout, all else on stderr
#   JOBS=4 bash scripts/windows_deps.sh   # make/ninja jobs (default: processors, at most 8)
#
# Run as root on Debian (it installs its packages and adds a deb-src entry
# made from the machine's own apt sources).
set -euo pipefail
cd "$(dirname "$0")/.."
script=$PWD/scripts/windows_deps.sh
host=x86_64-w64-mingw32
say() { echo "windows_deps: $*" >&2; }

bash scripts/install_deps.sh windows video >&2

jobs=${JOBS:-$(nproc)}
((jobs > 8)) && jobs=8

# --- what goes in -----------------------------------------------------------
# The source package and version behind an installed binary package.
source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1" 2>/dev/null; }
sources=()
for binary in libavcodec-dev libpng-dev zlib1g-dev libdav1d6; do
  pinned=$(source_of "$binary") || { say "$binary is not installed (bash scripts/install_deps.sh video windows)"; exit 1; }
  sources+=("$pinned")
done
tool_versions() {
  dpkg-query -W -f='${Package}=${Version}\n' gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev nasm meson ninja-build
  "$host-gcc-posix" --version | head -n 1
}
# The recipe: this script from its build section on (configure flags and steps).
recipe() { sed -n '/^# --- the build ---/,$p' "$script"; }
key=$({ printf '%s\n' "${sources[@]}"; tool_versions; recipe; } | sha256sum | cut -c1-16)
root=${MOVIECHAIN_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/moviechain-windows-deps}
prefix=$root/$key
mkdir -p "$root"

# One build at a time; a second run waits here and then finds the prefix.
exec 9>"$root/.lock"
flock 9

if [[ -f $prefix/.complete ]]; then
  say "reusing $prefix"
  echo "$prefix"
  exit 0
fi

# --- the deb-src entry --------------------------------------------------------
# The machine's own Debian sources for this release (same URIs, suites and
# components), as deb-src, in a file of their own.
deb_src_entries() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  local files=()
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do [[ -f $f ]] && files+=("$f"); done
  if ((${#files[@]})); then
    # One-line form: deb [options] URI SUITE COMPONENT...
    awk -v codename="$codename" '
      $1 == "deb" {
        i = 2; options = ""
        if ($2 ~ /^\[/) { while (i <= NF) { options = options " " $i; if ($i ~ /\]$/) { i++; break } i++ } }
        uri = $i; suite = $(i + 1); components = ""
        for (j = i + 2; j <= NF; j++) components = components (components == "" ? "" : " ") $j
        if (suite != codename && index(suite, codename "-") != 1) next
        gsub(/[\[\]]/, "", options)
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uri, suite, components
        n = split(options, o, " ")
        for (k = 1; k <= n; k++) if (o[k] ~ /^signed-by=/) { sub(/^signed-by=/, "", o[k]); printf "Signed-By: %s\n", o[k] }
        printf "\n"
      }' "${files[@]}"
  fi
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f && $f != "$deb_src_file" ]] || continue
    # deb822 form: each stanza of Types: deb for this release.
    awk -v codename="$codename" '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris != "" && suites != "") {
          n = split(suites, s, " "); keep = ""
          for (i = 1; i <= n; i++) if (s[i] == codename || index(s[i], codename "-") == 1) keep = keep " " s[i]
          if (keep != "") {
            printf "Types: deb-src\nURIs: %s\nSuites:%s\nComponents: %s\n", uris, keep, components
            if (signed != "") printf "Signed-By: %s\n", signed
            printf "\n"
          }
        }
        types = uris = suites = components = signed = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ +/, ""); value = $0 }
      key == "Types" { types = value }
      key == "URIs" { uris = value }
      key == "Suites" { suites = value }
      key == "Components" { components = value }
      key == "Signed-By" { signed = value }
      END { flush() }' "$f"
  done
}
deb_src_file=/etc/apt/sources.list.d/moviechain-deb-src.sources
entries=$(deb_src_entries)
if [[ -z $entries ]]; then
  say "no Debian apt source for this release found in /etc/apt to derive a deb-src entry from"
  exit 1
fi
if [[ ! -f $deb_src_file ]] || [[ $(cat "$deb_src_file") != "$entries" ]]; then
  printf '%s\n' "$entries" >"$deb_src_file"
  say "apt source entries for the source packages: $deb_src_file"
fi
# The source versions apt knows (pipefail: no grep -q on apt-cache's output).
known_versions() { apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u; }
# apt-get update only where one of the pinned source versions is not known yet.
for pinned in "${sources[@]}"; do
  if ! known_versions "${pinned%%=*}" | grep -qxF "${pinned#*=}"; then
    say "apt-get update (the source package ${pinned} is not known yet)"
    apt-get update -qq -o DPkg::Lock::Timeout=300 >&2
    break
  fi
done
# The exact version where the archive still has it; otherwise (an archive
# keeps only the newest updates of a release) the newest Debian revision of
# the same upstream version that it serves, and it says so.
candidates() {  # PACKAGE VERSION
  if known_versions "$1" | grep -qxF "$2"; then
    echo "$2"
  else
    known_versions "$1" | while read -r v; do [[ ${v%-*} == "${2%-*}" ]] && echo "$v"; done | sort -rV
  fi
}

# --- the build ----------------------------------------------------------------
started=$(date +%s)
work=$(mktemp -d "$root/.build-$key-XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/stage          # make install DESTDIR: the prefix's files end up in $stage$prefix
staged=$stage$prefix
mkdir -p "$work/src" "$staged"
say "building the Windows libraries into $prefix (key $key; $jobs jobs)"

fetched=()
for pinned in "${sources[@]}"; do
  package=${pinned%%=*} version=${pinned#*=} got=
  for v in $(candidates "$package" "$version"); do
    if (cd "$work/src" && apt-get source -qq --only-source "$package=$v") >"$work/apt-source-$package.log" 2>&1; then
      got=$v
      break
    fi
  done
  if [[ -z $got ]]; then
    cat "$work/apt-source-$package.log" >&2 2>/dev/null || true
    say "the source package $pinned (the version the Linux build uses) cannot be fetched from the apt sources"
    exit 1
  fi
  [[ $got == "$version" ]] || say "the archive no longer has $pinned: built from $package=$got (the same upstream version)"
  fetched+=("$package=$got")
done
source_dir() { find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n 1; }
log() { local name=$1; shift; "$@" >"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log" >&2; say "$name failed"; exit 1; }; }

export PKG_CONFIG_LIBDIR=$staged/lib/pkgconfig
export PKG_CONFIG_SYSROOT_DIR=$stage  # during the build only: the .pc files name $prefix, which is staged
unset PKG_CONFIG_PATH
cc=$host-gcc-posix

# zlib
(
  cd "$(source_dir zlib)"
  CHOST=$host CC=$cc AR=$host-ar RANLIB=$host-ranlib log zlib-configure ./configure --static --prefix="$prefix"
  log zlib make -j"$jobs" libz.a
  log zlib-install make install DESTDIR="$stage"
)

# libpng
(
  cd "$(source_dir libpng1.6)"
  log libpng-configure ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    CC="$cc" CPPFLAGS="-I$staged/include" LDFLAGS="-L$staged/lib"
  log libpng make -j"$jobs"
  log libpng-install make install DESTDIR="$stage"
)

# dav1d (AV1 decoding: FFmpeg 5.1's own av1 decoder needs hardware)
cat >"$work/cross.txt" <<EOF
[binaries]
c = '$cc'
ar = '$host-ar'
strip = '$host-strip'
windres = '$host-windres'
[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF
(
  cd "$(source_dir dav1d)"
  log dav1d-setup meson setup "$work/dav1d-build" --cross-file "$work/cross.txt" --prefix="$prefix" --libdir=lib \
    --buildtype=release --default-library=static -Denable_tools=false -Denable_tests=false -Denable_examples=false
  log dav1d ninja -C "$work/dav1d-build" -j"$jobs"
  DESTDIR=$stage log dav1d-install ninja -C "$work/dav1d-build" install
)

# FFmpeg: only what users' files and the preview video need (and the
# encoders and containers the test programs make their clips with).
demuxers=mov,matroska,avi,mpegps,mpegts,flv,wav,mp3,aac,ogg,yuv4mpegpipe
demuxers+=,mpegvideo,m4v,h264,hevc,ac3,eac3,loas,mjpeg  # the mpegps demuxer finds its tracks through these
demuxers+=,image2,image_png_pipe,image_jpeg_pipe,image_bmp_pipe  # stills: PNG, JPEG, BMP
decoders=h264,hevc,vp8,vp9,libdav1d,mpeg1video,mpeg2video,mpeg4,mjpeg,png,bmp,aac,aac_latm,mp3,mp3float,ac3,eac3
decoders+=,opus,vorbis,flac,'pcm_*',ffv1,rawvideo
parsers=h264,hevc,vp8,vp9,av1,mpegvideo,mpeg4video,mjpeg,png,aac,aac_latm,mpegaudio,ac3,opus,vorbis,flac
encoders=mpeg4,aac,ffv1,pcm_s16le,mjpeg
muxers=mp4,mov,matroska,avi,wav
ffmpeg_flags=(
  --prefix="$prefix" --target-os=mingw32 --arch=x86_64 --enable-cross-compile --cross-prefix=$host- --cc="$cc"
  --pkg-config=pkg-config --pkg-config-flags=--static
  --disable-shared --enable-static --disable-programs --disable-doc --disable-debug
  --disable-autodetect --enable-w32threads --disable-network --disable-avdevice --disable-avfilter --disable-postproc
  --disable-everything --enable-protocol=file
  --enable-demuxer=$demuxers --enable-decoder=$decoders --enable-parser=$parsers
  --enable-encoder=$encoders --enable-muxer=$muxers
  --enable-libdav1d --enable-zlib --enable-swscale --enable-swresample
  --extra-cflags="-I$staged/include" --extra-ldflags="-L$staged/lib"
)
(
  cd "$(source_dir ffmpeg)"
  mkdir -p "$work/ffmpeg-build"
  cd "$work/ffmpeg-build"
  log ffmpeg-configure "$(source_dir ffmpeg)/configure" "${ffmpeg_flags[@]}"
  if ! grep -qx 'License: LGPL version 2.1 or later' "$work/ffmpeg-configure.log"; then
    say "FFmpeg's configuration is not LGPL"
    exit 1
  fi
  log ffmpeg make -j"$jobs"
  log ffmpeg-install make install DESTDIR="$stage"
)

# Only static libraries and what the build reads: no programs, no man pages.
rm -rf "$staged/bin" "$staged/share"
find "$staged" -name '*.la' -delete
# The .pc files name the prefix only (FFmpeg's carry the -L of the staged
# libraries it linked against).
find "$staged/lib/pkgconfig" -name '*.pc' -exec sed -i "s|$stage||g" {} +
if grep -rlF "$stage" "$staged/lib/pkgconfig" "$staged/include" >&2; then
  say "files above still name the build's staging folder"
  exit 1
fi
{ printf 'linux build: %s\n' "${sources[@]}"; printf 'built from: %s\n' "${fetched[@]}"; tool_versions; } >"$staged/inputs.txt"
cp "$work/ffmpeg-configure.log" "$staged/ffmpeg-configure.txt"
touch "$staged/.complete"
rm -rf "$prefix"  # an unfinished or foreign folder under this key
mv "$staged" "$prefix"
elapsed=$(($(date +%s) - started))
say "built in $((elapsed / 60)) min $((elapsed % 60)) s with $jobs jobs on $(nproc) processors: $prefix ($(du -sh "$prefix" | cut -f1))"
echo "$prefix"
