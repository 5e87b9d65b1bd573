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

# folder:layer, and the tangle's folders.
layers="platform:0 kit:1 data:1 frame:2 areas:3 files:3 extdesc:3 external:3 import:3 jobs:3 app:4 kavcfg:4"
tangle="areas files extdesc external import jobs"

cd "$root"
folders=$(find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
# Every include line of every folder, as FILE:LINE:TEXT, read by one awk.
find $folders -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  { xargs -0 grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' /dev/null || true; } |
  awk -v layers="$layers" -v tangle="$tangle" -v folders="$folders" '
    BEGIN {
      n = split(layers, pairs, " ")
      for (i = 1; i <= n; i++) { split(pairs[i], p, ":"); layer[p[1]] = p[2] }
      n = split(tangle, t, " "); for (i = 1; i <= n; i++) tangled[t[i]] = 1
      n = split(folders, f, "\n")
      for (i = 1; i <= n; i++) if (f[i] != "" && !(f[i] in layer)) {
        print "check_layers: src/" f[i] " has no layer: give it one in scripts/check_layers.sh" > "/dev/stderr"
        bad = 1
      }
    }
    {
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
      folder = file; sub(/\/.*/, "", folder)
      target = rest; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
      if (!(folder in layer) || target == folder || !(target in layer)) next
      if (layer[target] < layer[folder]) next
      if ((folder in tangled) && (target in tangled)) next
      printf "%s:%s: %s (layer %d) includes %s (layer %d)\n", file, line, folder, layer[folder], target, layer[target] > "/dev/stderr"
      bad = 1
    }
    END {
      if (bad) print "check_layers: an include goes up or across a layer (see the table at the top of scripts/check_layers.sh)" > "/dev/stderr"
      exit bad
    }'
