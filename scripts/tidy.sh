#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the component, the host side and
# the CLI: scripts/tidy.sh BUILD_DIR (a configured tree, for its compile_commands.json).
# Any finding fails the run. Files found clean before, unchanged down to every header they
# include, are not checked again (scripts/tidy_cache.py).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rooms="platform image model parser psscan psreader pscontent textasm s2reader layout frame host cli archive"
files=()
for room in $rooms; do files+=("$room"/*.cpp); done
python3 scripts/tidy_cache.py stale "$build" "${files[@]}" > "$build/tidy-files.txt"
mapfile -t files < "$build/tidy-files.txt"
if [ ${#files[@]} -eq 0 ]; then
  echo "tidy: clean (every file as it was when last found clean)"
  exit 0
fi
log="$build/tidy.log"
if ! run-clang-tidy -p "$build" -quiet -j "$(nproc)" "${files[@]/#/$PWD/}" > "$log" 2>&1; then
  grep -E "(warning|error):" "$log" | sort -u | head -n 50
  echo "tidy: clang-tidy found faults (all of them in $log)" >&2
  exit 1
fi
python3 scripts/tidy_cache.py clean "$build"
echo "tidy: clean (${#files[@]} files checked)"
