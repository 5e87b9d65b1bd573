#!/usr/bin/env bash
# The layer check passes on this tree and fails, naming the file, on a copy
# with an include planted upward (data reaching for frame, the board for a
# screen, the file level for the area level), across (kit reaching for
# data, the import for the screens' launcher, the launcher for the board)
# and from a folder that has no layer yet.
set -euo pipefail
source_dir=$1
check=$source_dir/scripts/check_layers.sh

"$check" "$source_dir/src"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expect_refusal() {
  local what=$1 file=$2 words=$3
  rm -rf "$work/src" && cp -r "$source_dir/src" "$work/src"
  mkdir -p "$(dirname "$work/src/$file")"
  printf '#include "%s"\n' "$what" >>"$work/src/$file"
  if "$check" "$work/src" 2>"$work/said"; then
    echo "FAIL: $file including $what passed the check" >&2
    exit 1
  fi
  if ! grep -qF "$words" "$work/said"; then
    echo "FAIL: the check did not say \"$words\":" >&2
    cat "$work/said" >&2
    exit 1
  fi
}
expect_refusal "frame/messages.h" data/planted.cpp "data/planted.cpp:1: data (layer 1) includes frame (layer 3)"
expect_refusal "data/dirs_dat.h" kit/planted.h "kit/planted.h:1: kit (layer 1) includes data (layer 1)"
expect_refusal "areas/area_browser.h" platform/planted.cpp "platform/planted.cpp:1: platform (layer 0) includes areas (layer 7)"
expect_refusal "files/file_browser.h" board/planted.cpp "board/planted.cpp:1: board (layer 2) includes files (layer 6)"
expect_refusal "areas/area_browser.h" files/planted.cpp "files/planted.cpp:1: files (layer 6) includes areas (layer 7)"
expect_refusal "external/launcher.h" import/planted.cpp "import/planted.cpp:1: import (layer 4) includes external (layer 4)"
expect_refusal "board/list_rewrite.h" launch/planted.cpp "launch/planted.cpp:1: launch (layer 2) includes board (layer 2)"
expect_refusal "platform/dos_path.h" newfolder/x.cpp "src/newfolder has no layer"
echo "layer check: passes on the tree, refuses planted includes"
