#!/usr/bin/env bash
# Cross-builds the third-party libraries of the Windows build (curl with Schannel, libzip,
# GoogleTest) from Debian's own source packages and packages, into a cache folder of the Windows
# build directory. A cache whose stamp names the same versions and options is used as it is.
#   bash scripts/windows-deps.sh <cache folder>
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cache=${1:?usage: windows-deps.sh <cache folder>}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
prefix=$cache/prefix
toolchain=$root/cmake/windows/mingw-w64-x86_64-posix.cmake

# The exact Debian versions built. The saved configure checks in cmake/windows were made from
# these sources; a different version must be configured in full once and the checks saved again.
CURL_VERSION=7.88.1-10+deb12u15
LIBZIP_VERSION=1.7.3-1
GTEST_PACKAGE=libgtest-dev
# The tests' loopback site: cpp-httplib as one header, which Debian's package splits in two.
HTTPLIB_VERSION=0.11.4+ds-1+deb12u1

CURL_OPTIONS=(
  -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF
  -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_WINDOWS_SSPI=ON -DHTTP_ONLY=ON
  -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF
  -DUSE_WIN32_IDN=OFF -DUSE_NGHTTP2=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_ZLIB=ON
  -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF -DENABLE_UNICODE=ON
  -DENABLE_MANUAL=OFF -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none
)
LIBZIP_OPTIONS=(
  -DBUILD_SHARED_LIBS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF
  -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
)
GTEST_OPTIONS=(
  -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -DCMAKE_CXX_STANDARD=23
)

gtest_version=$(dpkg-query -W -f='${Version}' "$GTEST_PACKAGE")
stamp_text="curl $CURL_VERSION ${CURL_OPTIONS[*]}
libzip $LIBZIP_VERSION ${LIBZIP_OPTIONS[*]}
googletest $gtest_version ${GTEST_OPTIONS[*]}
nlohmann-json $(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
toolchain $(sha256sum "$toolchain" | cut -c1-64)
compiler $(x86_64-w64-mingw32-g++-posix -dumpfullversion)"

# The source packages come through apt with a private state of its own: the machine's own
# archives as deb-src entries in a temporary folder, so that nothing of the system's apt setup is
# changed or left behind.
fetch_sources() {  # <package=version>...
  local apt_dir
  apt_dir=$(mktemp -d)
  trap 'rm -rf "$apt_dir"' RETURN
  mkdir -p "$apt_dir/parts" "$apt_dir/lists/partial"
  : > "$apt_dir/sources.list"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "$apt_dir/sources.list"
  fi
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt_dir/parts/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" > "$apt_dir/parts/$(basename "$f")"
  done
  local apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1"
  )
  apt-get "${apt_options[@]}" update -qq
  (cd "$cache/src" && apt-get "${apt_options[@]}" source --download-only "$@")
}

# cpp-httplib's header, with a stamp of its own: it is taken from its source package as it is.
httplib_stamp=$prefix/include/httplib.h.version
if [ ! -f "$httplib_stamp" ] || [ "$(cat "$httplib_stamp")" != "$HTTPLIB_VERSION" ]; then
  rm -rf "$cache/src"
  mkdir -p "$cache/src" "$prefix/include"
  fetch_sources "cpp-httplib=$HTTPLIB_VERSION" >/dev/null
  (cd "$cache/src" && dpkg-source --no-check -x cpp-httplib_*.dsc httplib >/dev/null)
  cp "$cache/src/httplib/httplib.h" "$prefix/include/httplib.h"
  printf '%s' "$HTTPLIB_VERSION" > "$httplib_stamp"
  rm -rf "$cache/src"
fi

unpack_sources() {
  cd "$cache/src"
  dpkg-source --no-check -x curl_*.dsc curl >/dev/null
  dpkg-source --no-check -x libzip_*.dsc libzip >/dev/null
  # Debian builds its OpenSSL flavour of curl with its last two patches (renames for the GnuTLS
  # and NSS flavours, used only by autotools) taken off again; so does this build.
  (cd curl && patch -s -R -p1 < debian/patches/99_nss.patch && patch -s -R -p1 < debian/patches/90_gnutls.patch)
  cd "$root"
}

# cross_build <name> <source folder> <saved checks or ""> <options...>
cross_build() {
  local name=$1 source=$2 checks=$3
  shift 3
  local seed=()
  [ -n "$checks" ] && seed=(-C "$checks")
  cmake -S "$source" -B "$cache/build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DWIN_DEPS_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${seed[@]}" "$@" > "$cache/logs/$name-configure.log"
  cmake --build "$cache/build/$name" -j "$jobs" > "$cache/logs/$name-build.log"
  cmake --install "$cache/build/$name" > "$cache/logs/$name-install.log"
}

stamp=$prefix/murv-deps.stamp
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then
  echo "windows-deps: cached in $prefix"
  exit 0
fi

rm -rf "$cache/src" "$cache/build"
find "$prefix" -mindepth 1 -maxdepth 1 ! -name include -exec rm -rf {} + 2>/dev/null || true
find "$prefix/include" -mindepth 1 -maxdepth 1 ! -name 'httplib.h*' -exec rm -rf {} + 2>/dev/null || true
mkdir -p "$cache/src" "$cache/build" "$cache/logs"
jobs=$(nproc)

fetch_sources "curl=$CURL_VERSION" "libzip=$LIBZIP_VERSION"
unpack_sources
# Each MinGW compile of windows.h takes about a second; the saved results of the libraries'
# configure checks spare the few hundred of them that would run one after another.
cross_build curl "$cache/src/curl" "$root/cmake/windows/curl-mingw-checks.cmake" "${CURL_OPTIONS[@]}"
cross_build libzip "$cache/src/libzip" "$root/cmake/windows/libzip-mingw-checks.cmake" "${LIBZIP_OPTIONS[@]}"
cross_build googletest /usr/src/googletest "" "${GTEST_OPTIONS[@]}"
# JSON for Modern C++ is headers only: Debian's own, with its CMake package, beside the rest.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
rm -rf "$cache/src" "$cache/build"
printf '%s' "$stamp_text" > "$stamp"
echo "windows-deps: built into $prefix"
