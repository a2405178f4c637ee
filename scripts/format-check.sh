#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it (.clang-format).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2> build-format.log; then
  grep -E "error:" build-format.log | cut -d: -f1 | sort -u | sed 's/^/format: not formatted: /'
  rm -f build-format.log
  echo "format: run clang-format -i on the files above" >&2
  exit 1
fi
rm -f build-format.log
echo "format: clean"
