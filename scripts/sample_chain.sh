# The sample chain, in one place for the scripts that run it (the main job,
# the Windows comparison and the screenshots): samplegen's picture series and
# sound track, then picbake -> reelpack -> tonecast -> bankcut with the
# settings the README gives. Sourced, not run:
#   source scripts/sample_chain.sh
#
# Each function is given RUN..., how to start a program by its name on the
# side that runs it, e.g. a function that starts "$build/$1/$1" (Linux) or
# "wine $build/$1.exe" (Windows). The steps are announced on standard output
# with the programs' own lines: a caller that wants them quiet sends that to
# /dev/null. A failing program ends the chain with its exit status (set -e).

sample_width=184
sample_height=138
sample_channels=2     # stereo
sample_bits=16
sample_rate=15700     # samplegen's own rate

# linux_program BUILD PROGRAM ARGS...: starts PROGRAM of the Linux build folder BUILD.
linux_program() {
  local build=$1 program=$2
  shift 2
  "$build/$program/$program" "$@"
}

# sample_pictures FOLDER FRAMES RUN...: FOLDER/clip0000.bmp and on.
sample_pictures() {
  local folder=$1 frames=$2
  shift 2
  echo "== sample pictures: $frames frames of $sample_width x $sample_height"
  "$@" samplegen pictures "$folder" clip "$frames" "$sample_width" "$sample_height"
}

# sample_sound FILE SECONDS RUN...: the sound track as a WAV file.
sample_sound() {
  local file=$1 seconds=$2 kind=mono
  shift 2
  if ((sample_channels == 2)); then kind=stereo; fi
  echo "== sample sound: $seconds seconds, $sample_bits-bit $kind, $sample_rate Hz"
  "$@" samplegen wave "$file" "$seconds" "$sample_channels" "$sample_bits" "$sample_rate"
}

# sample_chain [--sample SECONDS] FRAMES PICTURES SCREENS MOVIE RUN...
# picbake turns PICTURES/clip0000.bmp and the FRAMES - 1 after it into S05
# images in SCREENS, reelpack packs them into MOVIE (mov.bin, IDX00.DAT),
# tonecast turns MOVIE/track.wav into wav.bin and bankcut cuts the pieces.
# With --sample, RUN's samplegen first makes the FRAMES pictures and, after
# reelpack, a sound track of SECONDS as MOVIE/track.wav; without it both
# are already there (one sample given to two sides). The folders are taken
# as given, so relative ones are relative to the current folder.
sample_chain() {
  local seconds=
  if [[ $1 == --sample ]]; then
    seconds=$2
    shift 2
  fi
  local frames=$1 pictures=$2 screens=$3 movie=$4
  shift 4
  mkdir -p "$screens" "$movie"
  if [[ -n $seconds ]]; then
    mkdir -p "$pictures"
    sample_pictures "$pictures" "$frames" "$@"
  fi

  echo "== picbake: BMP series -> S05 images and previews"
  "$@" picbake --end $((frames - 1)) --output-dir "$screens" "$pictures/clip0000.bmp"

  echo "== reelpack: S05 series -> mov.bin and IDX00.DAT"
  "$@" reelpack --end $((frames - 1)) --output-dir "$movie" "$screens/0000.S05"

  if [[ -n $seconds ]]; then
    sample_sound "$movie/track.wav" "$seconds" "$@"
  fi

  echo "== tonecast: track.wav -> wav.bin"
  "$@" tonecast "$movie/track.wav"

  echo "== bankcut: mov.bin and wav.bin -> pieces, index completed"
  "$@" bankcut "$movie/mov.bin"
}
