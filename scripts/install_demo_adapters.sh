#!/usr/bin/env bash
# Copies the archiver and scanner adapters (PKZIP.EXE, PKUNZIP.EXE, LHA.EXE,
# ARJ.EXE, SCAN.EXE) from the build into BOARD/C/UTIL, where kav's default
# settings look for them once KAV_DRIVE_C points at BOARD/C.
#   scripts/install_demo_adapters.sh BOARD [BUILD_DIR]
set -euo pipefail
board=${1:?usage: scripts/install_demo_adapters.sh BOARD [BUILD_DIR]}
build=${2:-"$(dirname "$0")/../build"}
mkdir -p "$board/C"
# A demo board's UTIL holds nothing but the adapters: newer builds replace them.
"$(dirname "$0")/../tools/adapters/install-adapters.sh" --force --from "$build/tools/adapters/UTIL" "$board/C" >/dev/null
echo "Adapters installed in $board/C/UTIL"
