#!/usr/bin/env bash
# `kestrum index` beside the `kestrum archive --jobs 2` run that made the package, in one
# run: PAGES realistic pages (default 100; the pages bench/archive-bench.sh archives).
# Prints both times and their ratio.
#   bash bench/index-bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
pages=${PAGES:-100}
tmp=$(mktemp -d /tmp/kestrum-index-bench-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

"$build/kestrum_bench" --write-archive-pages "$tmp/src" "$pages"
now() { date +%s.%N; }
since() { awk -v from="$1" -v to="$(now)" 'BEGIN { print to - from }'; }
start=$(now)
"$build/kestrum" archive "$tmp/src" --out "$tmp/pkg" --jobs 2 2>"$tmp/archive.err" || { tail -3 "$tmp/archive.err"; exit 1; }
archive=$(since "$start")
start=$(now)
"$build/kestrum" index "$tmp/pkg" 2>"$tmp/index.err" || { tail -3 "$tmp/index.err"; exit 1; }
index=$(since "$start")
tail -n 1 "$tmp/index.err"
awk -v archive="$archive" -v indexed="$index" -v pages="$pages" 'BEGIN {
  printf "archive --jobs 2: %.2f s, index: %.2f s for %d pages\n", archive, indexed, pages
  printf "index / archive: %.3f (goal: at most 0.05)\n", indexed / archive
}'
