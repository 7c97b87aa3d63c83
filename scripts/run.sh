#!/usr/bin/env bash
# Builds the application when needed and starts it. Without a display it runs on a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exe=${MURV_BUILD_DIR:-build}/murv-updater
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a dbus-run-session -- "$exe" "$@"
fi
exec "$exe" "$@"
