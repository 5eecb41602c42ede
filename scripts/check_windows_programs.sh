#!/usr/bin/env bash
# Checks Windows programs as a user gets them: each a window-system program
# (no console window of its own), without symbols, carrying its icon, its
# manifest (common controls 6) and version information of the project's
# version, and importing only DLLs of the system.
#
#   bash scripts/check_windows_programs.sh VERSION PROGRAM.exe...
set -euo pipefail
version=${1:?usage: check_windows_programs.sh VERSION PROGRAM.exe...}
shift
status=0
for exe in "$@"; do
  problems=()
  headers=$(x86_64-w64-mingw32-objdump -x "$exe")
  grep -q '^Subsystem[[:space:]]*00000002' <<<"$headers" || problems+=("not a window-system program")
  if grep -q ' \.debug_' <<<"$headers"; then problems+=("debug data left in (not stripped)"); fi
  resources=$(x86_64-w64-mingw32-windres --input-format=coff --output-format=rc "$exe" 2>/dev/null |
              grep -E '/\* RT_|VALUE "ProductVersion"' || true)
  grep -q 'RT_GROUP_ICON' <<<"$resources" || problems+=("no icon")
  grep -q 'RT_MANIFEST' <<<"$resources" || problems+=("no manifest")
  grep -q 'Microsoft.Windows.Common-Controls' "$exe" || problems+=("its manifest does not ask for common controls 6")
  grep -q "VALUE \"ProductVersion\", \"$version\"" <<<"$resources" || problems+=("no version information of $version")
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '\n' ' ')
  if grep -qiE '(^| )(lib[^ ]*|[^ ]*(gcc|stdc\+\+|pthread)[^ ]*|zlib[^ ]*|av(codec|format|util)[^ ]*|sw(scale|resample)[^ ]*|dav1d[^ ]*|png[^ ]*)\.dll' <<<"$dlls"; then
    problems+=("imports a DLL that is not the system's")
  fi
  if [[ ${#problems[@]} -eq 0 ]]; then
    echo "$exe: window-system program, stripped, icon, manifest, version $version; imports $dlls"
  else
    status=1
    for problem in "${problems[@]}"; do echo "$exe: $problem" >&2; done
  fi
done
exit $status
