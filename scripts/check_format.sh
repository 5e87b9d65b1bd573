#!/usr/bin/env bash
# Fails when a C++ file git tracks is not laid out as .clang-format says,
# naming each such file; `scripts/check_format.sh --fix` lays them out.
# What third_party/ holds is others' code, kept as it came.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh lint >/dev/null
mapfile -t files < <(git ls-files '*.cpp' '*.h' ':!:third_party/**')
if [[ ${1:-} == --fix ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
unformatted=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done
if ((${#unformatted[@]})); then
  echo "scripts/check_format.sh: not laid out as .clang-format says ($(clang-format --version)):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  echo "scripts/check_format.sh --fix lays them out." >&2
  exit 1
fi
echo "check_format: ${#files[@]} files as .clang-format lays them out"
