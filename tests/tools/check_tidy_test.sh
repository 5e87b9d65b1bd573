#!/usr/bin/env bash
# The clang-tidy check passes on a part of this tree and fails, printing the
# finding, on a copy with one planted in a source file (a copy taken where
# a reference does) and one in a header of src/ (which counts wherever it is
# included from).  The whole tree is checked by CI, not here: it takes
# minutes.  Skipped (77) where clang-tidy is not installed.
set -euo pipefail
source_dir=$1
for tool in clang-tidy run-clang-tidy clang-format git; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tree"
cp -r "$source_dir"/{CMakeLists.txt,cmake,src,doc,tools,scripts,.clang-tidy} "$work/tree/"
check() { "$work/tree/scripts/check_tidy.sh" -j 2 'src/kavcfg/integer_text\.cpp' >"$work/said" 2>&1; }

if ! check; then
  echo "FAIL: the check refuses src/kavcfg/integer_text.cpp as it is:" >&2
  cat "$work/said" >&2
  exit 1
fi

expect_refusal() {
  local file=$1 planted=$2 words=$3
  cp "$source_dir/src/kavcfg/integer_text.cpp" "$source_dir/src/kavcfg/integer_text.h" "$work/tree/src/kavcfg/"
  printf '%s\n' "$planted" >>"$work/tree/src/kavcfg/$file"
  if check; then
    echo "FAIL: the check passed with this in $file: $planted" >&2
    exit 1
  fi
  if ! grep -qF "$words" "$work/said"; then
    echo "FAIL: the check did not say \"$words\":" >&2
    cat "$work/said" >&2
    exit 1
  fi
}
expect_refusal integer_text.cpp \
  $'#include <string>\nstd::size_t plantedCopy(const std::optional<std::string>& name) {\n  const std::string copy = *name;\n  return copy.size();\n}' \
  "src/kavcfg/integer_text.cpp:51:21: error: the const qualified variable 'copy' is copy-constructed from a const reference"
expect_refusal integer_text.h \
  'inline const char* plantedNull() { return 0; }' \
  "kavcfg/integer_text.h:18:43: error: use nullptr [modernize-use-nullptr"
echo "tidy check: passes on a file of the tree, refuses planted findings"
