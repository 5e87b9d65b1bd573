#!/usr/bin/env bash
# Copies the archiver and scanner adapters (PKZIP.EXE, PKUNZIP.EXE, LHA.EXE,
# ARJ.EXE, SCAN.EXE) into BOARD/C/UTIL, where kav's default settings look for
# them once KAV_DRIVE_C points at BOARD/C.
#   scripts/install_demo_adapters.sh BOARD [BUILD_DIR]
set -euo pipefail
board=${1:?usage: scripts/install_demo_adapters.sh BOARD [BUILD_DIR]}
build=${2:-"$(dirname "$0")/../build"}
from="$build/tools/adapters/UTIL"
if [ ! -d "$from" ]; then
  echo "No adapters in $from: build kav first (cmake --build $build)." >&2
  exit 1
fi
mkdir -p "$board/C/UTIL"
cp -f "$from"/*.EXE "$board/C/UTIL/"
echo "Adapters installed in $board/C/UTIL"
