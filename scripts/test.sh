#!/usr/bin/env bash
# Sets up, checks the formatting, then builds (warnings are errors) and runs the whole
# test suite twice: a plain build, and an AddressSanitizer + UndefinedBehaviorSanitizer
# build in which any sanitizer report fails; clang-tidy over the plain build; the
# threaded tests under ThreadSanitizer; then a short run of each fuzzer (FUZZ_SECONDS
# each, default 30; 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/format-check.sh

bash scripts/build.sh build -DKESTRUM_WERROR=ON
(cd build && ctest --output-on-failure -j"$(nproc)")
bash scripts/tidy.sh build

# Only the tests of the code that runs threads, built and run alone.
cmake -S . -B build-tsan -G Ninja -DKESTRUM_TSAN=ON -DKESTRUM_TESTS=OFF -DKESTRUM_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$(nproc)" --target kestrum_thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/kestrum_thread_tests \
  --gtest_filter='TextReadAhead.*:FinishPage.*:Draw.CharactersDrawnTogether*:PlatformCodePage.CodePageIsPerThread:PsFontName.ThreadsPool*:PsCharStyle.ThreadsPool*'

bash scripts/build.sh build-asan -DKESTRUM_SANITIZE=ON -DKESTRUM_BENCH=OFF -DKESTRUM_WERROR=ON
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
log=build-asan/ctest.log
set +e
(cd build-asan && ctest --output-on-failure -j"$(nproc)") 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
set -e
if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$log"; then
  echo "test: a sanitizer reported a fault" >&2
  exit 1
fi
[ "$status" -eq 0 ] || exit "$status"

fuzz_seconds=${FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" -gt 0 ]; then
  bash scripts/fuzz-smoke.sh "$fuzz_seconds"
fi
tests=$(grep -oE "out of [0-9]+" "$log" | tail -n 1 | grep -oE "[0-9]+")
echo "test: ${tests:-0} passed, 0 failed"
