#!/usr/bin/env bash
# Installs the Debian packages kav needs, when they are missing, on Debian 12
# (bookworm) and 13 (trixie) and Ubuntu 22.04 and 24.04 (with universe, which
# holds lhasa, arj and clamav).
#   scripts/deps.sh build    - what building kav needs
#   scripts/deps.sh demo     - that, plus the archivers and the scanner the
#                              adapters run (scripts/demo.sh)
#   scripts/deps.sh test     - build and demo, plus what the tests need (the
#                              package tools among them)
#   scripts/deps.sh package  - what `dpkg-buildpackage -us -uc -b` needs
#   scripts/deps.sh fuzz     - build, plus clang and the libFuzzer runtime of
#                              that clang (scripts/fuzz.sh)
#   scripts/deps.sh docs     - build, plus what scripts/screenshot.sh needs
#   scripts/deps.sh bench    - build, plus what the benchmarks need
#                              (-DKAV_BENCHMARKS=ON)
#   scripts/deps.sh lint     - the layout and lint checkers CI runs
#                              (scripts/check_format.sh, scripts/check_tidy.sh)
# No package name carries a version: the one package that must match a
# compiler's version, clang's runtime, is named after the clang installed.
# apt runs as root: directly for root, else through sudo where there is one.
set -euo pipefail
what=${1:-build}

build=(cmake ninja-build g++ libncurses-dev libcli11-dev nlohmann-json3-dev pkg-config libarchive-dev libssl-dev zlib1g-dev)
archivers=(zip unzip lhasa arj clamav)
package_tools=(debhelper dpkg-dev fakeroot lintian)
case $what in
  build) pkgs=("${build[@]}") ;;
  demo) pkgs=("${build[@]}" "${archivers[@]}") ;;
  # The board's own programs the peer tests run (third_party/wwiv5) need
  # ncurses (libncurses-dev of the build brings it), unzip and python3.
  test) pkgs=("${build[@]}" "${archivers[@]}" libgtest-dev tmux strace man-db groff-base git python3 "${package_tools[@]}") ;;
  package) pkgs=("${build[@]}" "${package_tools[@]}") ;;
  fuzz) pkgs=("${build[@]}" clang) ;;
  docs) pkgs=("${build[@]}" tmux python3-pil fonts-dejavu-core) ;;
  bench) pkgs=("${build[@]}" libvterm-dev pkg-config) ;;
  lint) pkgs=(clang-format clang-tidy git) ;;
  *)
    echo "usage: scripts/deps.sh [build | demo | test | package | fuzz | docs | bench | lint]" >&2
    exit 2 ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

as_root=()
updated=no
# Runs apt-get as root, with its progress on the terminal; waits for another
# apt that holds the lock rather than failing.
apt_get() {
  if [ ${#as_root[@]} -eq 0 ] && [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "scripts/deps.sh: installing packages needs root: run it as root, or install sudo." >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 "$@"
}
install_packages() {
  [ $# -gt 0 ] || return 0
  if [ $updated = no ]; then
    apt_get update
    updated=yes
  fi
  # clamav's recommended freshclam is a daemon that fetches signatures from
  # the network: not wanted for the adapters or the tests.
  local plain=() scanner=()
  for p in "$@"; do
    if [ "$p" = clamav ]; then scanner+=("$p"); else plain+=("$p"); fi
  done
  if [ ${#plain[@]} -gt 0 ] && ! apt_get install -y "${plain[@]}"; then
    not_installed "${plain[@]}"
  fi
  if [ ${#scanner[@]} -gt 0 ] && ! apt_get install -y --no-install-recommends "${scanner[@]}"; then
    not_installed "${scanner[@]}"
  fi
}
not_installed() {
  echo "scripts/deps.sh: apt could not install $*." >&2
  echo "On Ubuntu, lhasa, arj and clamav are in universe: sudo add-apt-repository universe" >&2
  exit 1
}

missing=()
for p in "${pkgs[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  install_packages "${missing[@]}"
fi

# libFuzzer comes with clang's runtime libraries, in a package of clang's
# own version; whether it is there shows best by linking a fuzz target.
if [ "$what" = fuzz ]; then
  probe=$(mktemp -d)
  trap 'rm -rf "$probe"' EXIT
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
  if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
    # The resource folder is /usr/lib/llvm-N/lib/clang/N.x.y: N is the version.
    resources=$(clang -print-resource-dir)
    version=${resources#*/llvm-}
    version=${version%%/*}
    if [ $updated = no ]; then
      apt_get update
      updated=yes
    fi
    # Newer releases split the runtime out of libclang-common-N-dev.
    runtime=
    for candidate in "libclang-rt-$version-dev" "libclang-common-$version-dev"; do
      if apt-cache show "$candidate" >/dev/null 2>&1; then
        runtime=$candidate
        break
      fi
    done
    if [ -z "$runtime" ]; then
      echo "scripts/deps.sh: no runtime package for clang $version (from $resources) is known to apt." >&2
      exit 1
    fi
    echo "Installing the runtime of clang $version: $runtime"
    install_packages "$runtime"
  fi
fi
