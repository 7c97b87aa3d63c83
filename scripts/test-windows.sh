#!/usr/bin/env bash
# Runs the Windows build's tests (scripts/build-windows.sh) under Wine: a private Wine prefix in a
# temporary folder, made once for the run, and one wineserver kept up across the test programs
# and stopped at the end. No display is used; Wine offers no downloads (no Gecko, no Mono).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${MURV_WINDOWS_BUILD_DIR:-build-windows}
scratch=$(mktemp -d)
export WINEPREFIX="$scratch/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY APPDATA LOCALAPPDATA MURV_API_BASE
stop() {
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop EXIT
wineboot --init 2>/dev/null
# The server that made the prefix lingers for a few seconds: let it go before a persistent one
# takes its place.
wineserver -w
wineserver -p
# The first program of a new server starts Wine's own services, which would keep the test run's
# output pipe open: start them with nothing of ours to inherit.
wine cmd /c exit </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
