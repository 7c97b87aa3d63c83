#!/usr/bin/env bash
# Builds the test programs of the base and the engine (none needs a window) with AddressSanitizer
# and UndefinedBehaviorSanitizer into build-asan/ (or $MURV_SANITIZE_BUILD_DIR) and runs them; any
# finding fails the run. The window tests are left to the plain build: GTK, fontconfig and the web
# view's JavaScript engine keep memory to the end of the process, which the leak checker would
# report.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MURV_SANITIZE_BUILD_DIR:-build-asan}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DMURV_SANITIZE=ON -DMURV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target murv_non_gui_tests
source scripts/test_env.sh
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
