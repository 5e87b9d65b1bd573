#!/usr/bin/env bash
# Builds kav, sets up the demo board and starts kav on it.
#   scripts/demo.sh              the demo board as the last run left it (a new
#                                one the first time), in build/demo-board
#   scripts/demo.sh --fresh      a new demo board in place of the old one
#   scripts/demo.sh --board DIR  the demo board in DIR instead
#   scripts/demo.sh --build DIR  the build folder (default: build); one that
#                                is configured already keeps its options
# The archivers and the scanner the adapters run (zip, unzip, lhasa, arj,
# clamav) are installed with the build tools, so Peek (p), UnComment (c)
# and VirusScan (v) work on the demo board.
set -euo pipefail
usage="usage: scripts/demo.sh [--fresh] [--board DIR] [--build DIR]"
fresh=no
board=
build=
while [ $# -gt 0 ]; do
  case $1 in
    --fresh) fresh=yes ;;
    --board | --build)
      [ $# -ge 2 ] || { echo "scripts/demo.sh: $1 needs a folder; $usage" >&2; exit 2; }
      # Folders are named from where the script was started.
      dir=$(realpath -m -- "$2")
      if [ "$1" = --board ]; then board=$dir; else build=$dir; fi
      shift ;;
    -h | --help) echo "$usage"; exit 0 ;;
    *) echo "scripts/demo.sh: unexpected argument '$1'; $usage" >&2; exit 2 ;;
  esac
  shift
done
cd "$(dirname "$0")/.."
build=${build:-$PWD/build}
board=${board:-$build/demo-board}

scripts/deps.sh demo
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAV_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target kav make_demo_board adapters

# The board is known as the demo's by this file: --fresh removes nothing else.
mark="$board/.kav-demo-board"
if [ -d "$board" ] && [ -n "$(ls -A "$board")" ] && [ ! -f "$mark" ]; then
  echo "scripts/demo.sh: $board holds files but no demo board; name another folder with --board." >&2
  exit 1
fi
if [ $fresh = yes ] && [ -f "$mark" ]; then
  rm -rf "$board"
fi
if [ -f "$mark" ]; then
  echo "Demo board in $board, as the last run left it (--fresh for a new one)"
else
  mkdir -p "$board"
  "$build/tools/make_demo_board" "$board"
  : >"$mark"
  echo "New demo board in $board"
fi
scripts/install_demo_adapters.sh "$board" "$build"

cd "$board"
export KAV_DRIVE_C="$board/C"
# Without a virus database of ClamAV's own, scans use the demo's test one.
if ! ls /var/lib/clamav/*.c[lv]d >/dev/null 2>&1; then
  export KAV_SCAN_DATABASE="$board/C/UTIL/DEMO.NDB"
fi
exec "$build/src/app/kav"
