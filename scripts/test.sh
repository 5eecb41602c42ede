#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-check/ and runs the whole test suite (dialog tests offscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh build tests dialogs video
# Any compiler warning fails this build (users' builds only show them). Line
# tables only (-g1): the sanitizers' reports still name file and line, and a
# file compiles in about half the time of full debug information (on two
# processors this build was most of the CI's time).
cmake -S . -B build-check -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF -DBUILD_DIALOGS=ON \
  -DBUILD_TESTS=ON -DWARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-check -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
cd build-check
ctest --output-on-failure -j"$(nproc)"
# cmake --install puts the programs, the dialog programs and the manual pages under a prefix.
prefix=$(mktemp -d)
cmake --install . --prefix "$prefix" >/dev/null
for program in picbake reelpack tonecast bankcut reelplay reelmake; do
  if [[ ! -x $prefix/bin/$program || ! -s $prefix/share/man/man1/$program.1 ]]; then
    echo "install: $program or its manual page is missing under $prefix" >&2
    exit 1
  fi
  # The page's title line carries what --version printed: "NAME 1.0.0".
  if ! grep -q "^\.TH .*\"$program [0-9][0-9.]*\"" "$prefix/share/man/man1/$program.1"; then
    echo "install: $program --version gave no version for its manual page" >&2
    exit 1
  fi
  # The pages are made from --help: English in man1, Japanese in ja/man1.
  if ! grep -q "^usage: $program" "$prefix/share/man/man1/$program.1" ||
    ! grep -q "^使い方: $program" "$prefix/share/man/ja/man1/$program.1"; then
    echo "install: the manual pages of $program are not English in man1 and Japanese in ja/man1" >&2
    exit 1
  fi
  # man joins a page's lines with a space: Japanese text that runs on from
  # one line to the next must stand on one line, or a word is split by a space.
  if ! perl -CSD -e '
    my $cjk = qr/[\x{3000}-\x{30FF}\x{3400}-\x{4DBF}\x{4E00}-\x{9FFF}\x{F900}-\x{FAFF}\x{FF00}-\x{FFEF}]/;
    my ($previous, $joins) = ("", 0);
    while (my $line = <>) {
      chomp $line;
      if ($previous !~ /^[.\x27]/ && $previous =~ /$cjk\z/ && $line =~ /\A$cjk/) {
        print STDERR "install: $ARGV: man would put a space between \"$previous\" and \"$line\"\n";
        $joins++;
      }
      $previous = $line;
    }
    exit($joins > 0);' "$prefix/share/man/ja/man1/$program.1"; then
    exit 1
  fi
done
echo "install: $(ls "$prefix/bin" | wc -l) programs and $(ls "$prefix/share/man/man1" | wc -l) manual pages in place"
rm -rf "$prefix"
