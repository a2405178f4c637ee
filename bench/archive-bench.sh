#!/usr/bin/env bash
# `kestrum archive --jobs 2` over PAGES realistic pages (default 300: PostScript front
# pages of 20 000 characters with photos and a chart, and S2 pages of as many
# characters, alternating, twenty to an edition) beside what it stands in for: `kestrum
# dump --format alto` and `kestrum render` of each page one after the other. Prints
# both times, their ratio, pages per second, and where the archive's time goes.
#   bash bench/archive-bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
pages=${PAGES:-300}
tmp=$(mktemp -d /tmp/kestrum-archive-bench-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

"$build/kestrum_bench" --write-archive-pages "$tmp/src" "$pages"
mapfile -t files < <(find "$tmp/src" -type f \( -name '*.ps' -o -name '*.s2' \) | sort)
echo "archive-bench: ${#files[@]} pages in $(find "$tmp/src" -mindepth 2 -maxdepth 2 -type d | wc -l) editions," \
  "$(nproc) cores"
now() { date +%s.%N; }
since() { awk -v from="$1" -v to="$(now)" -v times="${2:-1}" 'BEGIN { print (to - from) / times }'; }

# The pages one after the other, as a script would do it: ALTO, then the page image
# (the proof, for both formats).
mkdir -p "$tmp/one"
start=$(now)
for page in "${files[@]}"; do
  folder=$(dirname "$page")
  "$build/kestrum" dump "$page" --format alto -o "$tmp/one/page.xml" --image-folders "$folder"
  "$build/kestrum" render "$page" "$tmp/one/page.jpg" --image-folders "$folder"
done
one=$(since "$start")

start=$(now)
"$build/kestrum" archive "$tmp/src" --out "$tmp/pkg" --jobs 2 2>"$tmp/archive.err" || { tail -3 "$tmp/archive.err"; exit 1; }
archive=$(since "$start")
# The package's own work once more, alone: every page is up to date, so a resumed run
# only looks at the pages' files and assembles the editions, the collection and the report.
start=$(now)
"$build/kestrum" archive "$tmp/src" --out "$tmp/pkg" --jobs 2 --resume 2>/dev/null
package=$(since "$start")

tail -n 1 "$tmp/archive.err"
awk -v one="$one" -v archive="$archive" -v package="$package" -v pages="${#files[@]}" 'BEGIN {
  printf "dump --format alto + render, one after the other: %.1f s (%.1f pages/s)\n", one, pages / one
  printf "archive --jobs 2:                                  %.1f s (%.1f pages/s)\n", archive, pages / archive
  printf "archive / one after the other: %.2f (goal: at most 0.60)\n", archive / one
  printf "the package alone (a resumed run with every page up to date): %.2f s\n", package
}'
# Where the pages' time goes, from their records: each step summed over the pages, and
# the PostScript pages' image step split into the proof and its JPEG by rendering one
# page again from its own image as a preview (JPEG decoding and encoding only).
/usr/bin/python3 - "$tmp/pkg" <<'PY'
import glob, json, sys
steps = {"load": 0, "image": 0, "copies": 0, "writers": 0}
kinds = {}
for path in glob.glob(sys.argv[1] + "/*/*/results/*.json"):
    with open(path, "rb") as f:
        record = json.load(f)
    kind = record["file"].rsplit(".", 1)[-1]
    for step in steps:
        steps[step] += record["times"][step]
        kinds.setdefault(kind, dict.fromkeys(steps, 0))[step] += record["times"][step]
total = sum(steps.values()) or 1
print("worker time by step, all pages: " + ", ".join(f"{step} {ms / 1000:.1f} s ({100 * ms / total:.0f}%)"
                                                       for step, ms in steps.items()))
for kind, times in sorted(kinds.items()):
    print(f"  {kind} pages: " + ", ".join(f"{step} {ms / 1000:.1f} s" for step, ms in times.items()))
PY
first=$(printf '%s\n' "${files[@]}" | grep '\.ps$' | head -n 1)
edition=$(dirname "$first")
image="$tmp/pkg/${edition#"$tmp/src/"}/images/$(basename "${first%.ps}").jpg"
start=$(now)
for _ in 1 2 3 4 5; do "$build/kestrum" render "$first" "$tmp/one/proof.jpg" --image-folders "$edition"; done
proof=$(since "$start" 5)
start=$(now)
for _ in 1 2 3 4 5; do "$build/kestrum" render "$first" "$tmp/one/copy.jpg" --page-image "$image"; done
jpeg=$(since "$start" 5)
awk -v proof="$proof" -v jpeg="$jpeg" 'BEGIN {
  printf "one PostScript page: render (read, proof, JPEG) %.0f ms; render from its own JPEG as preview (read, JPEG in and out) %.0f ms\n", proof * 1000, jpeg * 1000
}'
