#!/bin/sh
# install-adapters [--force] [--from DIR] [DRIVE_C]
#
# Puts kav's archiver and scanner adapters (PKZIP.EXE, PKUNZIP.EXE,
# LHA.EXE, ARJ.EXE, SCAN.EXE) into DRIVE_C/UTIL, where kav's default
# settings (C:\UTIL\PKZIP.EXE and so on) find them when KAV_DRIVE_C names
# DRIVE_C.  DRIVE_C defaults to $KAV_DRIVE_C and must exist.
#
# Each name in UTIL is a symbolic link to the installed adapter, so the
# board runs the adapters of the kav installed now, after every upgrade.
# On a file system without symbolic links (a FAT disk copied from DOS) it
# is a two-line launcher that runs the installed adapter instead.
#
# A folder UTIL spelled in another case is used as it is, since kav matches
# names whatever their case.  An adapter's name already taken there by
# anything but kav's adapter (a link to one, this launcher, or a copy of the
# same bytes) is left alone (status 1 at the end) unless --force is given:
# it may be the operator's own program.  The adapters come from the folder
# "adapters" next to this script, or from the one --from names.
set -eu

me=install-adapters
usage="usage: $me [--force] [--from DIR] [DRIVE_C]"
adapters="PKZIP.EXE PKUNZIP.EXE LHA.EXE ARJ.EXE SCAN.EXE"

fail() { echo "$me: $1" >&2; exit "${2:-1}"; }

force=no
from=$(dirname "$0")/adapters
drive=${KAV_DRIVE_C:-}
drive_given=no
while [ $# -gt 0 ]; do
  case $1 in
    --force) force=yes ;;
    --from) [ $# -ge 2 ] || fail "--from needs a folder; $usage" 2; from=$2; shift ;;
    -h | --help)
      echo "$usage"
      echo "Links kav's adapters ($adapters) into DRIVE_C/UTIL; DRIVE_C defaults to \$KAV_DRIVE_C."
      exit 0 ;;
    -*) fail "unexpected argument '$1'; $usage" 2 ;;
    *) [ $drive_given = no ] || fail "one DRIVE_C only; $usage" 2; drive=$1; drive_given=yes ;;
  esac
  shift
done
[ -n "$drive" ] || fail "name the folder of drive C, or set KAV_DRIVE_C; $usage" 2
[ -d "$drive" ] || fail "no folder $drive (the folder of drive C must exist)"
for name in $adapters; do
  [ -f "$from/$name" ] || fail "no adapter $from/$name (is kav built or installed?)"
done
# The links must hold where the board is, whatever folder this runs in.
from=$(cd "$from" && pwd)

# The UTIL folder as kav finds it: the exact name first, else any case of it.
util=$drive/UTIL
if [ ! -d "$util" ]; then
  for entry in "$drive"/*; do
    case ${entry##*/} in
      [Uu][Tt][Ii][Ll]) [ -d "$entry" ] && util=$entry && break ;;
    esac
  done
fi
mkdir -p "$util"

# The first line of a launcher, by which it is known again.
launcher_mark="# kav adapter launcher"
launcher_of() { [ -f "$1" ] && [ "$(sed -n 2p "$1" 2>/dev/null)" = "$launcher_mark" ]; }

# Whether what stands at $1 is kav's adapter $2: a link to an installed
# adapter of that name (this or another kav's), a launcher, or a copy.
is_kav_adapter() {
  if [ -L "$1" ]; then
    case $(readlink "$1") in */adapters/"$2") return 0 ;; esac
    return 1
  fi
  launcher_of "$1" || cmp -s "$from/$2" "$1"
}

# The line of a launcher that runs the adapter at $1, the path quoted for
# the shell whatever it holds.
launcher_line() {
  printf "exec '%s' \"\$@\"" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}

# Makes $2 stand for the adapter $1: a link, else a launcher.
make_adapter() {
  if ln -s "$from/$1" "$2" 2>/dev/null; then return 0; fi
  printf '#!/bin/sh\n%s\n%s\n' "$launcher_mark" "$(launcher_line "$from/$1")" >"$2"
  chmod 0755 "$2"
}

partial=
trap 'if [ -n "$partial" ]; then rm -f "$partial"; fi' EXIT
kept=0
for name in $adapters; do
  target=$util/$name
  if [ -L "$target" ] && [ "$(readlink "$target")" = "$from/$name" ]; then
    echo "$name is up to date"
    continue
  fi
  if launcher_of "$target" && [ "$(sed -n 3p "$target")" = "$(launcher_line "$from/$name")" ]; then
    echo "$name is up to date"
    continue
  fi
  if [ -d "$target" ] && [ ! -L "$target" ]; then
    echo "$me: kept $target: it is a folder" >&2
    kept=$((kept + 1))
    continue
  fi
  if { [ -e "$target" ] || [ -L "$target" ]; } && [ $force = no ] && ! is_kav_adapter "$target" "$name"; then
    echo "$me: kept $target: it is not kav's adapter (--force replaces it)" >&2
    kept=$((kept + 1))
    continue
  fi
  # Made beside the target, then renamed over it: the name never stands for
  # nothing, nor for half a launcher.
  partial=$util/.$name.$$
  rm -f "$partial"
  make_adapter "$name" "$partial"
  mv -fT "$partial" "$target"
  partial=
  echo "linked $target -> $from/$name"
done
[ $kept -eq 0 ] || exit 1
