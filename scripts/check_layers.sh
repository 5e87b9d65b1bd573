#!/usr/bin/env bash
# The layers of src/ and what each may include.  A folder includes its own
# headers and those of the layers below it, never one above it and never a
# neighbour on its own layer (kit, data and settings know nothing of each other).
#
#   8  app kavcfg        the programs and their command lines
#   7  areas             the area level's screens
#   6  files             the file level's screens
#   5  extdesc           the description editor
#   4  external import   outside programs on the screen; the import job
#   3  frame jobs        the program's frame and messages; the maintenance jobs
#   2  board launch      the work on the board's files; outside programs
#                        started, no screen in either
#   1  kit data settings the screen kit; the board's file formats; KAV.CFG
#   0  platform          the host: files, terminal, clock
#
#   scripts/check_layers.sh [SOURCE_ROOT]   (default: this checkout's src/)
# Exits 1 and names every include that goes the wrong way.
set -euo pipefail
root=${1:-"$(dirname "$0")/../src"}

# folder:layer
layers="platform:0 kit:1 data:1 settings:1 board:2 launch:2 frame:3 jobs:3 external:4 import:4 extdesc:5 files:6 areas:7 app:8 kavcfg:8"

cd "$root"
folders=$(find . -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
# Every include line of every folder, as FILE:LINE:TEXT, read by one awk.
find $folders -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  { xargs -0 grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' /dev/null || true; } |
  awk -v layers="$layers" -v folders="$folders" '
    BEGIN {
      n = split(layers, pairs, " ")
      for (i = 1; i <= n; i++) { split(pairs[i], p, ":"); layer[p[1]] = p[2] }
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
      printf "%s:%s: %s (layer %d) includes %s (layer %d)\n", file, line, folder, layer[folder], target, layer[target] > "/dev/stderr"
      bad = 1
    }
    END {
      if (bad) print "check_layers: an include goes up or across a layer (see the table at the top of scripts/check_layers.sh)" > "/dev/stderr"
      exit bad
    }'
