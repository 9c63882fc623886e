#!/usr/bin/env bash
# Cross-compiles the standard C++ core and its GoogleTest tests for 64-bit Windows with
# Debian's MinGW-w64 and runs the tests under Wine, in a fresh Wine prefix that is removed
# afterwards. Installs what is missing, as install-deps.sh does.
#   MK_WINDOWS_BUILD  build folder (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."

pkgs=(build-essential cmake ninja-build g++-mingw-w64-x86-64-posix wine64 googletest)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
build=${MK_WINDOWS_BUILD:-build-windows}
jobs=$(nproc 2>/dev/null || echo 2)

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/mk-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# The prefix is made once before the tests, so that no test's time goes into it.
"$wine" wineboot --init >/dev/null 2>&1 || true

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" \
  -DMK_CORE_ONLY=ON -DMK_GTEST_SOURCE=/usr/src/googletest "${launcher[@]}"
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900
echo "Windows build of the core: all tests passed."
