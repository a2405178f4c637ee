#!/usr/bin/env bash
# Builds the example archive package the viewer test opens, as a newcomer would: the
# example editions of one paper made into a package by
# `kestrum archive`, then indexed by `kestrum index`.
# usage: example-package.sh MAKE_EXAMPLES KESTRUM OUT
set -euo pipefail
make_examples=$1 kestrum=$2 out=$3
rm -rf "$out"
"$make_examples" "$out/examples" >/dev/null
"$kestrum" archive "$out/examples/jiangcheng-daily" --out "$out/pkg" --jobs 2 2>/dev/null
"$kestrum" index "$out/pkg"
