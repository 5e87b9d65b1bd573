#!/usr/bin/env bash
# Installs the Debian packages kav needs, when they are missing.
#   scripts/deps.sh build   - what building kav needs
#   scripts/deps.sh test    - that, plus what the tests need (clang and its
#                             runtime for the fuzz targets among them)
#   scripts/deps.sh docs    - what building kav needs, plus what
#                             scripts/screenshot.sh needs
#   scripts/deps.sh bench   - what building kav needs, plus what the
#                             benchmarks need (-DKAV_BENCHMARKS=ON)
set -euo pipefail
what=${1:-build}
pkgs=(cmake ninja-build g++ libncurses-dev libcli11-dev nlohmann-json3-dev)
if [ "$what" = test ]; then
  pkgs+=(libgtest-dev tmux zip unzip lhasa arj clamav man-db groff-base clang libclang-rt-14-dev)
fi
if [ "$what" = bench ]; then
  pkgs+=(libvterm-dev pkg-config)
fi
if [ "$what" = docs ]; then
  pkgs+=(tmux python3-pil fonts-dejavu-core)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
