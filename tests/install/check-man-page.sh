#!/usr/bin/env bash
# Checks that an installed man page has a section for every command the program's
# overview lists, and that man can read it.
#   check-man-page.sh KESTRUM MAN_PAGE.1.gz
set -euo pipefail
program=$1
page=$2
fail() { echo "check-man-page: $*" >&2; exit 1; }

commands=$(env -u LD_LIBRARY_PATH "$program" --help | sed -nE 's/^  kestrum ([a-z]+)( .*)?$/\1/p')
[ -n "$commands" ] || fail "$program --help lists no command"
roff=$(zcat "$page")
for command in $commands; do
  grep -q "^\.SS $command\$" <<<"$roff" || fail "the man page lacks $command"
done
if command -v man >/dev/null; then
  shown=$(man -l "$page" 2>&1)
  grep -q "kestrum batch" <<<"$shown" || fail "man cannot read $page"
fi
