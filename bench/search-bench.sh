#!/usr/bin/env bash
# The search rate of `kestrum serve` over HTTP beside the same searches in-process:
# kestrum_bench's BM_SearchServerPage (one page of the server's collection search,
# in one thread) and wrk on loopback against /_kestrum/search for SECONDS (default 10),
# both over the generated archive of KESTRUM_SEARCH_PAGES pages (2 000 by default).
#   bash bench/search-bench.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
build=${1:-build}
seconds=${2:-10}
pages=${KESTRUM_SEARCH_PAGES:-2000}
export KESTRUM_SEARCH_PAGES=$pages
command -v wrk >/dev/null || { echo "search-bench: needs wrk (apt-get install wrk)" >&2; exit 1; }

inprocess=$("$build/kestrum_bench" --benchmark_filter=BM_SearchServerPage --benchmark_format=json |
  python3 -c 'import json,sys; print("%.0f" % json.load(sys.stdin)["benchmarks"][0]["queries_per_s"])')
archive=${TMPDIR:-/tmp}/kestrum-bench-archive-${pages}x2000

tmp=$(mktemp -d /tmp/kestrum-search-bench-XXXXXX)
server=
cleanup() { [ -n "$server" ] && kill "$server" 2>/dev/null; wait 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT
"$build/kestrum" serve "$archive" --port 0 >"$tmp/serve.out" &
server=$!
for _ in $(seq 50); do grep -q http "$tmp/serve.out" 2>/dev/null && break; sleep 0.1; done
address=$(grep -o 'http://[^ ]*' "$tmp/serve.out")

# The same two-character queries, one after the other on each connection.
python3 - "$archive/queries.txt" >"$tmp/queries.lua" <<'PY'
import sys, urllib.parse
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")[1:]
paths = ["/_kestrum/search?q=" + urllib.parse.quote(line.split(" ")[0]) for line in lines if line]
print("paths = {" + ",".join('"%s"' % p for p in paths) + "}")
print("i = 0")
print("request = function() i = i % #paths + 1; return wrk.format('GET', paths[i]) end")
PY
overhttp=$(wrk -t2 -c8 -d"${seconds}s" -s "$tmp/queries.lua" "${address%/}" | awk '/Requests\/sec/ {printf "%.0f", $2}')
echo "search-bench: $pages pages; in-process $inprocess searches/s, server $overhttp searches/s over HTTP" \
  "($(python3 -c "print('%.2f' % ($overhttp / $inprocess))") of in-process)"
