#!/usr/bin/env bash
# Installs what the tests need, builds kav and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
# The tests are switched on by name: scripts/demo.sh builds in the same tree
# with them off, and ctest would then run the test programs of an older build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAV_TESTS=ON >/dev/null
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
