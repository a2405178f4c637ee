#!/usr/bin/env bash
# Builds the example archive package the viewer test opens: the example pages as two
# editions of one paper (city-daily/1987-03-01 and 1987-03-02), made into a package by
# the package fixture, then indexed.
# usage: example-package.sh MAKE_EXAMPLES KESTRUM OUT
set -euo pipefail
make_examples=$1 kestrum=$2 out=$3
rm -rf "$out"
for date in 1987-03-01 1987-03-02; do
  "$make_examples" "$out/src/city-daily/$date" >/dev/null
done
python3 "$(dirname "$0")/example_package.py" --kestrum "$kestrum" --out "$out/pkg" "$out/src/city-daily"
"$kestrum" index "$out/pkg"
