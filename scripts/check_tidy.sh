#!/usr/bin/env bash
# Fails when clang-tidy finds anything in src/ or tools/ with the checks of
# .clang-tidy, printing each finding.  It reads the compile commands of
# ./build when that has them, else configures build-tidy/ (no compiling:
# the commands are all it needs).
#   scripts/check_tidy.sh [-j N] [PATTERN]
#     -j N     N files checked at once (default: every core)
#     PATTERN  only the files whose path matches this regular expression
#              (default: every file of src/ and tools/), e.g. 'src/board/'
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/check_tidy.sh [-j N] [PATTERN]"
jobs=$(nproc)
if [[ ${1:-} == -j ]]; then
  jobs=${2:?$usage}
  shift 2
fi
pattern=${1:-"$PWD/(src|tools)/"}
(($# <= 1)) || { echo "$usage" >&2; exit 2; }
# clang-tidy parses the sources with the headers of the libraries they use.
scripts/deps.sh lint >/dev/null
scripts/deps.sh build >/dev/null

# Configuring again keeps a build's options and lists the files added since.
if [[ -f build/compile_commands.json ]]; then
  build=build
  cmake -S . -B "$build" >/dev/null
else
  build=build-tidy
  cmake -S . -B "$build" -G Ninja -DKAV_TESTS=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi

findings=$(mktemp)
trap 'rm -f "$findings"' EXIT
# The build passes gcc's own warning switches (-Wno-restrict), which clang
# does not know.  run-clang-tidy exits non-zero on an error; the findings
# are told apart from its progress lines by their check name.
status=0
run-clang-tidy -p "$build" -j "$jobs" -quiet \
  -extra-arg=-Wno-unknown-warning-option \
  "$pattern" >"$findings" 2>&1 || status=$?
sed -i 's/\x1b\[[0-9;]*m//g' "$findings"
finding='^/.*: (warning|error): .*\[[a-zA-Z0-9.,-]+\]$'
if ((status != 0)) || grep -qE "$finding" "$findings"; then
  grep -vE '^(clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated)' "$findings" >&2 || true
  echo "scripts/check_tidy.sh: clang-tidy finds these ($(clang-tidy --version | grep -o 'version [0-9.]*')):" >&2
  grep -E "$finding" "$findings" | sort -u | sed 's/^/  /' >&2 || true
  exit 1
fi
echo "check_tidy: $(grep -c '^clang-tidy' "$findings") files as .clang-tidy asks"
