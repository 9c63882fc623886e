#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
# Then the whole program again under the sanitizers, and a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
MK_WITH_CLANG=1 ./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs" --timeout 900

if [ "${MK_SKIP_SANITIZE:-0}" != 1 ]; then
  # The whole program, GUI included, under the address, leak and undefined-behaviour
  # sanitizers: every test of the first build runs again here.
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMK_SANITIZE=ON -DMK_BENCH=OFF
  cmake --build build-asan -j "$jobs"
  QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900
fi

if [ "${MK_SKIP_FUZZ:-0}" != 1 ]; then
  CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMK_CORE_ONLY=ON -DMK_FUZZ=ON
  cmake --build build-fuzz -j "$jobs" --target fuzz
  for f in build-fuzz/bin/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="fuzz/corpus/${name#fuzz_}"
    dict="fuzz/${name#fuzz_}.dict"
    mkdir -p "build-fuzz/corpus-$name"
    echo "fuzzing $name for ${MK_FUZZ_SECONDS:-30} s"
    "$f" -max_total_time="${MK_FUZZ_SECONDS:-30}" -print_final_stats=0 -artifact_prefix=build-fuzz/ \
      $( [ -f "$dict" ] && echo "-dict=$dict" ) "build-fuzz/corpus-$name" $( [ -d "$corpus" ] && echo "$corpus" ) 2>&1 | tail -n 3
  done
fi
# The Windows programs, cross-built with a Qt for Windows built once from Debian's sources
# (cached outside the clone), and their tests under Wine: the core and mkctl test programs,
# the link table, the installer, the window check and a few window test programs. The script
# run alone (or MK_WINDOWS_TESTS=all) runs every Windows test program.
if [ "${MK_SKIP_WINDOWS:-0}" != 1 ]; then
  MK_WINDOWS_TESTS=${MK_WINDOWS_TESTS:-smoke} ./scripts/build-windows.sh
fi
echo "All tests passed."
