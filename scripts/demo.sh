#!/usr/bin/env bash
# Builds kav, writes the demo board into a fresh directory and starts kav there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAV_TESTS=OFF >/dev/null
cmake --build build
board=$(mktemp -d "${TMPDIR:-/tmp}/kav-demo.XXXXXX")
build/tools/make_demo_board "$board"
scripts/install_demo_adapters.sh "$board" build
echo "Demo board in $board"
cd "$board"
export KAV_DRIVE_C="$board/C"
# Without a virus database of ClamAV's own, scans use the demo's test one.
if ! ls /var/lib/clamav/*.c[lv]d >/dev/null 2>&1; then
  export KAV_SCAN_DATABASE="$board/C/UTIL/DEMO.NDB"
fi
exec "$OLDPWD/build/src/app/kav"
