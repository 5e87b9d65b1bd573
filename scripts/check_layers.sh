#!/usr/bin/env bash
# The layers of src/ and what each may include.  A folder includes its own
# headers and those of the layers below it, never one above it and never a
# neighbour on its own layer (kit and data know nothing of each other).
#
#   4  app kavcfg                          the programs
#   3  areas files extdesc external        the screens and the work on the
#      import jobs                         board's files (one tangle, below)
#   2  frame                               the program's frame and messages
#   1  kit data                            screen kit; board file formats
#   0  platform                            the host: files, terminal, clock
#
# The folders of TANGLE still include each other: the work on the board's
# files has no home of its own below the screens yet.  A folder leaves the
# tangle by being taken off that list, and the check then holds it to its
# layer like any other.
#
#   scripts/check_layers.sh [SOURCE_ROOT]   (default: this checkout's src/)
# Exits 1 and names every include that goes the wrong way.
set -euo pipefail
root=${1:-"$(dirname "$0")/../src"}

declare -A layer=(
  [platform]=0
  [kit]=1 [data]=1
  [frame]=2
  [areas]=3 [files]=3 [extdesc]=3 [external]=3 [import]=3 [jobs]=3
  [app]=4 [kavcfg]=4
)
TANGLE=" areas files extdesc external import jobs "

status=0
for dir in "$root"/*/; do
  folder=$(basename "$dir")
  if [ -z "${layer[$folder]+set}" ]; then
    echo "check_layers: src/$folder has no layer: give it one in scripts/check_layers.sh" >&2
    status=1
    continue
  fi
  while IFS=: read -r file line text; do
    target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
    [ "$target" = "$folder" ] && continue
    if [ -z "${layer[$target]+set}" ]; then
      continue  # not one of ours (a library's own folder)
    fi
    if [ "${layer[$target]}" -lt "${layer[$folder]}" ]; then continue; fi
    if [[ $TANGLE == *" $folder "* && $TANGLE == *" $target "* ]]; then continue; fi
    echo "${file#"$root"/}:$line: $folder (layer ${layer[$folder]}) includes $target (layer ${layer[$target]})" >&2
    status=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$dir" --include='*.h' --include='*.cpp' || true)
done
[ $status -eq 0 ] || echo "check_layers: an include goes up or across a layer (see the table at the top of scripts/check_layers.sh)" >&2
exit $status
