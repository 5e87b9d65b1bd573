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
exec "$OLDPWD/build/src/app/kav"
