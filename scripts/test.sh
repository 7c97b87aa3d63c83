#!/usr/bin/env bash
# Builds everything and runs every test. Tests that need a window run on their own virtual X
# server and session bus (tests/support/gui-run); HOME and the XDG folders point at a scratch
# folder so that nothing of the user's is touched.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build=${MURV_BUILD_DIR:-build}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
       XDG_CACHE_HOME="$scratch/cache"
unset APPDATA LOCALAPPDATA MURV_API_BASE WINEPREFIX
mkdir -p "$HOME"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 300
# The engine built for Windows, its tests run under Wine.
bash scripts/build-windows.sh
bash scripts/test-windows.sh
