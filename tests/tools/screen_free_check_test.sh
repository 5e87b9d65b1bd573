#!/usr/bin/env bash
# The jobs, the import and the launcher's part without a screen link no
# library that draws: a copy of the tree configures, and the configuration
# stops, naming the way there, when a screen library is planted in the
# import's link line, two steps below the jobs (privately, under the data
# layer) or in the launcher's.
set -euo pipefail
source_dir=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fresh_copy() {
  rm -rf "$work/tree" && mkdir "$work/tree"
  cp -r "$source_dir"/{CMakeLists.txt,cmake,src,doc,tools} "$work/tree/"
}
configure() {
  rm -rf "$work/build"
  cmake -S "$work/tree" -B "$work/build" -DKAV_TESTS=OFF >"$work/said" 2>&1
}
expect_refusal() {
  local folder=$1 link=$2 words=$3
  fresh_copy
  printf '\ntarget_link_libraries(%s)\n' "$link" >>"$work/tree/src/$folder/CMakeLists.txt"
  if configure; then
    echo "FAIL: with $link in src/$folder the configuration passed" >&2
    exit 1
  fi
  # CMake wraps the message's lines.
  if ! tr -s ' \n' '  ' <"$work/said" | grep -qF "$words"; then
    echo "FAIL: the configuration did not say \"$words\":" >&2
    cat "$work/said" >&2
    exit 1
  fi
}

fresh_copy
if ! configure; then
  echo "FAIL: the tree itself does not configure:" >&2
  cat "$work/said" >&2
  exit 1
fi
expect_refusal import "kav_import PRIVATE kav_external" \
  "kav_import links the screen library kav_external: kav_import -> kav_external"
expect_refusal data "kav_data PRIVATE kav_frame" \
  "kav_jobs links the screen library kav_frame: kav_jobs -> kav_board -> kav_data -> kav_frame"
expect_refusal launch "kav_launch PUBLIC kav_kit" \
  "kav_launch links the screen library kav_kit: kav_launch -> kav_kit"
echo "screen-free check: passes on the tree, refuses planted screen libraries"
