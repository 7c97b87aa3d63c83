#!/usr/bin/env bash
# Installs every Debian package that the build, the application and the tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format git
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libzip-dev zlib1g-dev libpng-dev
  libwebkit2gtk-4.1-dev libgtk-3-dev libdbusmenu-glib-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev libbenchmark-dev libxml2-dev
  xvfb xauth dbus python3-gi gir1.2-glib-2.0
  # The end-to-end tests read the page through the accessibility bus, as a screen reader does.
  at-spi2-core libatspi2.0-dev
  # The Windows build of the engine and its tests under Wine (scripts/build-windows.sh): the
  # MinGW-w64 compilers and zlib, the tools that unpack and build Debian's source packages of
  # curl and libzip, and Wine with the GnuTLS that its Schannel and BCrypt load.
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev patch ninja-build
  wine wine64 libgnutls30
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# The machine image may bring its own Node.js; Debian's is used only where none is there.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -o DPkg::Lock::Timeout=600
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi
