#!/usr/bin/env bash
# Builds everything and runs every test. Tests that need a window run on their own virtual X
# server and session bus (tests/support/gui-run); HOME and the XDG folders point at a scratch
# folder so that nothing of the user's is touched. Then the tests that need no window run again,
# built with the sanitizers (scripts/test_sanitized.sh); MURV_SANITIZERS=0 leaves that out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build=${MURV_BUILD_DIR:-build}
source scripts/test_env.sh
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
if [ "${MURV_SANITIZERS:-1}" != 0 ]; then
  bash scripts/test_sanitized.sh
fi
# The engine built for Windows, its tests run under Wine.
bash scripts/build-windows.sh
bash scripts/test-windows.sh
