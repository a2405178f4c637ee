#!/usr/bin/env bash
# Builds the example archive package the viewer test opens, as a newcomer would: the
# example pages filed as two editions of one paper, made into a package by
# `kestrum archive`, then indexed by `kestrum index`.
# usage: example-package.sh MAKE_EXAMPLES KESTRUM OUT
set -euo pipefail
make_examples=$1 kestrum=$2 out=$3
rm -rf "$out"
"$make_examples" "$out/examples" >/dev/null
day1=$out/src/city-news/2026-12-10 day2=$out/src/city-news/2026-12-11
mkdir -p "$day1" "$day2"
cp "$out/examples/front-page.ps" "$out/examples/news-page-grouped.s2" "$out/examples/flowers.jpg" "$day1/"
cp "$out/examples/front-page.ps" "$day2/A1.ps"
cp "$out/examples/news-page.s2" "$day2/A2.s2"
cp "$out/examples/flowers.jpg" "$day2/"
"$kestrum" archive "$out/src" --out "$out/pkg" --group --jobs 2 2>/dev/null
"$kestrum" index "$out/pkg"
