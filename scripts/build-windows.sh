#!/usr/bin/env bash
# Cross-builds the engine and its tests for 64-bit Windows (MinGW-w64, posix threads, static) into
# build-windows/ (or $MURV_WINDOWS_BUILD_DIR). The third-party libraries are cross-built once into
# its deps/ folder (scripts/windows-deps.sh); the generators that run during the build come from
# the Linux build in build/ (or $MURV_BUILD_DIR), which must be built first.
set -euo pipefail
cd "$(dirname "$0")/.."
host=$(realpath -m "${MURV_BUILD_DIR:-build}")
build=$(realpath -m "${MURV_WINDOWS_BUILD_DIR:-build-windows}")
bash scripts/windows-deps.sh "$build/deps"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/windows/mingw-w64-x86_64-posix.cmake" \
  -DWIN_DEPS_PREFIX="$build/deps/prefix" -DMURV_HOST_BUILD_DIR="$host" \
  -DMURV_BUILD_BENCHMARKS=OFF "$@"
cmake --build "$build" -j "$(nproc)"
