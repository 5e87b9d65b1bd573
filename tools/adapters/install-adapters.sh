#!/bin/sh
# install-adapters [--force] [--from DIR] [DRIVE_C]
#
# Copies kav's archiver and scanner adapters (PKZIP.EXE, PKUNZIP.EXE,
# LHA.EXE, ARJ.EXE, SCAN.EXE) into DRIVE_C/UTIL, where kav's default
# settings (C:\UTIL\PKZIP.EXE and so on) find them when KAV_DRIVE_C names
# DRIVE_C.  DRIVE_C defaults to $KAV_DRIVE_C and must exist.
#
# A folder UTIL spelled in another case is used as it is, since kav matches
# names whatever their case.  An adapter's name already taken there by a
# different file is left alone (status 1 at the end) unless --force is
# given: it may be the operator's own program.  The adapters come from the
# folder "adapters" next to this script, or from the one --from names.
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
    --help)
      echo "$usage"
      echo "Copies kav's adapters ($adapters) into DRIVE_C/UTIL; DRIVE_C defaults to \$KAV_DRIVE_C."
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

partial=
trap 'if [ -n "$partial" ]; then rm -f "$partial"; fi' EXIT
kept=0
for name in $adapters; do
  target=$util/$name
  if [ -e "$target" ] && cmp -s "$from/$name" "$target"; then
    echo "$name is up to date"
    continue
  fi
  if [ -d "$target" ] || { [ -e "$target" ] && [ $force = no ]; }; then
    if [ -d "$target" ]; then
      echo "$me: kept $target: it is a folder" >&2
    else
      echo "$me: kept $target: it is not kav's adapter (--force replaces it)" >&2
    fi
    kept=$((kept + 1))
    continue
  fi
  # Copied beside the target, then renamed over it: never a half-copied program.
  partial=$util/.$name.$$
  cp "$from/$name" "$partial"
  chmod 0755 "$partial"
  mv -f "$partial" "$target"
  partial=
  echo "installed $target"
done
[ $kept -eq 0 ] || exit 1
