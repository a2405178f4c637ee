#!/usr/bin/env bash
# `kestrum render` of the overlapping page (1 000 articles over each other, a million
# characters) beside Ghostscript drawing the same bytes, made a PostScript program by
# a small prolog, into a JPEG at 144 dpi: whole processes, RUNS runs of each in turn
# (default 5), the median of each. Ghostscript is a peer to compare with, not part of
# the build: apt-get install ghostscript.
#   bash bench/render-bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build}
runs=${2:-5}
command -v gs >/dev/null || { echo "render-bench: Ghostscript is not installed (apt-get install ghostscript)" >&2; exit 1; }
tmp=$(mktemp -d /tmp/kestrum-render-bench-XXXXXX)
trap 'rm -rf "$tmp"' EXIT

"$build/kestrum_bench" --write-overlapping-page "$tmp/page.ps"
"$build/kestrum_bench" --write-overlapping-postscript "$tmp/page-gs.ps"
# The prolog names its fonts as the CID fonts STSong-Light and STHeiti-Regular; Ghostscript
# takes both from an installed TrueType font with Chinese glyphs.
font=$(fc-list ':lang=zh:fontformat=TrueType' file | cut -d: -f1 | sort | head -1)
[ -n "$font" ] || { echo "render-bench: no TrueType font with Chinese glyphs for Ghostscript" >&2; exit 1; }
mkdir "$tmp/gslib"
for name in STSong-Light STHeiti-Regular; do
  echo "/$name << /FileType /TrueType /Path ($font) /SubfontID 0 /CSI [(GB1) 2] >> ;" >>"$tmp/gslib/cidfmap"
done

seconds() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null; t1=$(date +%s%N); awk -v d=$((t1 - t0)) 'BEGIN { printf "%.3f", d / 1e9 }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.3f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
kestrum_times=() gs_times=()
for ((i = 0; i < runs; i++)); do
  kestrum_times+=("$(seconds "$build/kestrum" render "$tmp/page.ps" "$tmp/kestrum.jpg")")
  gs_times+=("$(seconds gs -q -I"$tmp/gslib" -dSAFER -dBATCH -dNOPAUSE -sDEVICE=jpeg -r144 \
    -sOutputFile="$tmp/gs.jpg" "$tmp/page-gs.ps")")
done
k=$(printf '%s\n' "${kestrum_times[@]}" | median)
g=$(printf '%s\n' "${gs_times[@]}" | median)
echo "render-bench: page $(stat -c %s "$tmp/page.ps") bytes, $(nproc) cores, $runs runs each; Ghostscript's font $font"
echo "render-bench: kestrum render  median ${k} s  (${kestrum_times[*]})"
echo "render-bench: gs -r144 jpeg   median ${g} s  (${gs_times[*]})"
echo "render-bench: kestrum / Ghostscript = $(awk -v k="$k" -v g="$g" 'BEGIN { printf "%.2f", k / g }')"
