#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each of them for
# a bounded time; any finding fails the run.
#   scripts/fuzz.sh                       every target, 10 seconds each
#   scripts/fuzz.sh 3600 file_list        one target for an hour
#   scripts/fuzz.sh 600 config dos_path   some targets, ten minutes each
# The corpus grows in build-fuzz/corpus/<target>/ (kept between runs);
# findings (crash-*, leak-*, timeout-*) land in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(config area_list file_list settings dos_path ext_desc description terminal_keys)

scripts/deps.sh fuzz
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKAV_FUZZ=ON -DKAV_TESTS=OFF >/dev/null
cmake --build build-fuzz --target kav_fuzzers

seeds=build-fuzz/seeds
rm -rf "$seeds"
build-fuzz/fuzz/make_fuzz_seeds "$seeds"
mkdir -p build-fuzz/findings
# Each input builds a board of its own; on a memory file system that is cheap.
if [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

# Longest input per target: somewhat more than the file it stands for.
declare -A max_len=([config]=6000 [area_list]=10000 [file_list]=8192 [settings]=9000 [dos_path]=512 [ext_desc]=12000 [description]=70000 [terminal_keys]=4096)
for t in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$t
  mkdir -p "$corpus"
  echo "fuzz_$t: $seconds seconds"
  # -close_fd_mask=1: the program's own output is not wanted; libFuzzer and
  # the sanitizers still report on standard error.
  build-fuzz/fuzz/fuzz_"$t" -max_total_time="$seconds" -max_len="${max_len[$t]:-8192}" -timeout=10 \
    -close_fd_mask=1 -print_final_stats=1 -artifact_prefix=build-fuzz/findings/"$t"- \
    "$corpus" "$seeds/$t" 2>build-fuzz/findings/"$t".log || {
    tail -n 60 build-fuzz/findings/"$t".log
    echo "fuzz_$t found a fault; the input is in build-fuzz/findings/"
    exit 1
  }
  grep -E "^stat::number_of_executed_units" build-fuzz/findings/"$t".log | sed "s/^/  /"
done
