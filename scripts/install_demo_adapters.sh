#!/usr/bin/env bash
# Links the archiver and scanner adapters (PKZIP.EXE, PKUNZIP.EXE, LHA.EXE,
# ARJ.EXE, SCAN.EXE) of the build into BOARD/C/UTIL, where kav's default
# settings look for them once KAV_DRIVE_C points at BOARD/C; a rebuild
# reaches the board at once.  Also writes
# BOARD/C/UTIL/DEMO.NDB, a ClamAV signature database that knows only the
# standard antivirus test file, for a demo on a host whose ClamAV has no
# database of its own.
#   scripts/install_demo_adapters.sh BOARD [BUILD_DIR]
set -euo pipefail
board=${1:?usage: scripts/install_demo_adapters.sh BOARD [BUILD_DIR]}
build=${2:-"$(dirname "$0")/../build"}
from="$build/tools/adapters/UTIL"
if [ ! -d "$from" ]; then
  echo "No adapters in $from: build kav first (cmake --build $build)." >&2
  exit 1
fi
mkdir -p "$board/C"
# A demo board's UTIL holds nothing but the adapters: newer builds replace them.
"$(dirname "$0")/../tools/adapters/install-adapters.sh" --force --from "$from" "$board/C" >/dev/null
eicar=58354f2150254041505b345c505a58353428505e2937434329377d2445494341522d5354414e444152442d414e544956495255532d544553542d46494c452124482b482a
echo "Kav.Demo.Eicar:0:*:$eicar" > "$board/C/UTIL/DEMO.NDB"
echo "Adapters installed in $board/C/UTIL"
missing=()
for tool in zip unzip lha arj clamscan; do
  [ -x "/usr/bin/$tool" ] || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Not installed: ${missing[*]} (scripts/deps.sh demo installs zip unzip lhasa arj clamav)." >&2
fi
