#!/usr/bin/env bash
# Builds mkconfig.exe and mkctl.exe for 64-bit Windows on Debian and tests them under Wine.
#
# Debian ships no Qt for MinGW, so Qt is built from Debian's own sources (the same version as
# the Linux Qt), trimmed to what the programs use, once, into a cache folder outside the clone:
#   ${MK_QT_WIN_CACHE:-$HOME/.cache/mkconfig-qt-win}/<version>-<options hash>
# Later runs (and CI on the same machine) reuse it.
#
#   build-windows.sh [qt|build|test|package|all]   (default all; each step does those before it)
#   MK_WINDOWS_BUILD   build folder of the programs (default build-win)
#   MK_WINDOWS_JOBS    parallel jobs (default: number of cores, at most 6)
#   MK_WINDOWS_TESTS   all (default) or smoke: which tests run under Wine
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
step=${1:-all}
jobs=${MK_WINDOWS_JOBS:-$(nproc 2>/dev/null || echo 2)}
[ "$jobs" -gt 6 ] && jobs=6
build=${MK_WINDOWS_BUILD:-build-win}
say() { printf '[windows %s] %s\n' "$(date -u +%H:%M:%S)" "$*"; }
t_start=$(date +%s)
elapsed() { echo $(( $(date +%s) - $1 )); }

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# --- what the build needs -------------------------------------------------------------------
pkgs=(build-essential cmake ninja-build dpkg-dev g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
      mingw-w64-tools wine64 nsis zip xvfb x11-apps xdotool netpbm qt6-base-dev qt6-base-dev-tools
      qt6-serialport-dev qt6-charts-dev qt6-l10n-tools)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- Qt for Windows -------------------------------------------------------------------------
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
qt_upstream=${qt_version%%+*}
qt_upstream=${qt_upstream%%-*}
# Everything below decides what the cache holds: change it and the key changes.
qt_modules=(qtbase qtserialport qtcharts)
qt_base_options=(
  -release -shared -xplatform win32-g++ -qt-host-path /usr
  -nomake examples -nomake tests -no-opengl -no-dbus -no-openssl -no-icu
  -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -no-feature-sql -no-feature-xml -no-feature-concurrent -no-feature-vulkan
  -no-feature-imageformat_bmp -no-feature-imageformat_ppm -no-feature-imageformat_xbm
  -no-feature-movie -no-feature-gif -no-feature-ico -no-feature-networkproxy -no-feature-http
  -no-feature-udpsocket -no-feature-dnslookup -no-feature-sctp
  -no-feature-networkdiskcache -no-feature-socks5
  -- -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DFEATURE_tabletevent=OFF
)
# Qt's own toolchain: the -posix compilers, DLLs linked as usual.
qt_toolchain='set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)'
qt_key=$(printf '%s\n' "$qt_version" "${qt_modules[*]}" "${qt_base_options[*]}" "$qt_toolchain" \
  | sha256sum | cut -c1-12)
qt_cache_root=${MK_QT_WIN_CACHE:-$HOME/.cache/mkconfig-qt-win}
qt_prefix=$qt_cache_root/$qt_upstream-$qt_key
qt_work=$qt_cache_root/work-$qt_upstream-$qt_key

build_qt() {
  if [ -f "$qt_prefix/.complete" ]; then
    say "Qt $qt_version for Windows found in $qt_prefix"
    return
  fi
  local t0; t0=$(date +%s)
  say "building Qt $qt_version for Windows (${qt_modules[*]}) into $qt_prefix with $jobs jobs"
  # apt-get source needs a deb-src entry for the running release.
  if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then
    local codename; codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    say "adding a deb-src entry for $codename"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$codename" "$codename" | $sudo tee /etc/apt/sources.list.d/mk-deb-src.sources >/dev/null
    $sudo apt-get update -qq
  fi
  rm -rf "$qt_work"
  mkdir -p "$qt_work/src"
  (cd "$qt_work/src" && apt-get source -qq --download-only qt6-base qt6-serialport qt6-charts >/dev/null \
     && for d in *.dsc; do dpkg-source -q --no-check -x "$d" >/dev/null; done)
  local src_base src_serial src_charts
  src_base=$(ls -d "$qt_work"/src/qt6-base-*/ | head -n1)
  src_serial=$(ls -d "$qt_work"/src/qt6-serialport-*/ | head -n1)
  src_charts=$(ls -d "$qt_work"/src/qt6-charts-*/ | head -n1)
  mkdir -p "$qt_work/qtbase"
  mkdir -p "$qt_prefix"; printf "%s\n" "$qt_toolchain" > "$qt_prefix/mingw-w64-qt.cmake"
  (cd "$qt_work/qtbase" && "$src_base/configure" -prefix "$qt_prefix" "${qt_base_options[@]}" \
     -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/mingw-w64-qt.cmake" > configure.log 2>&1) \
    || { tail -n 40 "$qt_work/qtbase/configure.log"; exit 1; }
  say "qtbase configured ($(elapsed "$t0") s)"
  cmake --build "$qt_work/qtbase" --parallel "$jobs" > "$qt_work/qtbase/build.log" 2>&1 \
    || { tail -n 40 "$qt_work/qtbase/build.log"; exit 1; }
  cmake --install "$qt_work/qtbase" > /dev/null
  say "qtbase built ($(elapsed "$t0") s)"
  local m src
  for m in serialport charts; do
    src=$src_serial; [ "$m" = charts ] && src=$src_charts
    mkdir -p "$qt_work/qt$m"
    (cd "$qt_work/qt$m" && "$qt_prefix/bin/qt-configure-module" "$src" > configure.log 2>&1 \
       && cmake --build . --parallel "$jobs" > build.log 2>&1 && cmake --install . > /dev/null) \
      || { tail -n 40 "$qt_work/qt$m/"*.log; exit 1; }
    say "qt$m built ($(elapsed "$t0") s)"
  done
  rm -rf "$qt_work"
  echo "$qt_version ${qt_modules[*]}" > "$qt_prefix/.complete"
  say "Qt for Windows ready in $(elapsed "$t0") s"
}

build_qt
[ "$step" = qt ] && exit 0

# --- one run at a time in a build folder ------------------------------------------------------
# A run ends its prefix's Wine server when it ends, and that ends every Wine program of the
# prefix at once, in the middle of whatever it does; a rebuild replaces the programs under
# running tests. So a second run in the same folder is refused before it touches anything.
# The lock lasts while this run or anything it started (its Wine server too) is alive.
mkdir -p "$build"
exec 9>"$build/.run.lock"
if ! flock -n 9; then
  echo "build-windows.sh: another run is using $build (it, or Wine programs it left, still hold $build/.run.lock);" \
    "wait for it to end, or give this run a folder of its own with MK_WINDOWS_BUILD" >&2
  exit 1
fi

# --- Wine ------------------------------------------------------------------------------------
# A prefix of the build's own. Wine maps the machine's /dev/ttyS* to COM ports at each start
# of its server; opening such a port can block (a serial console), so the server is kept
# running for the whole run and those links are removed once it is up. Tests map their own
# COM ports onto mksim's pseudo-terminals.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
export WINEPREFIX=$root/$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# COM5 is a port the system knows, as a USB adapter's would be (it lists it and names it as a
# device): Wine's own port table maps it onto a link that each test's mksim points at its
# pseudo-terminal.
com=5
com_link=$WINEPREFIX/mk-com$com
# COM40: a number above 32, as Windows gives the adapter on a PC that has seen many.
com_high=40
wine_up() {
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p >/dev/null 2>&1 || true  # already running: fine
  "$wine" wineboot --init >/dev/null 2>&1 || true
  if ! "$wine" reg query 'HKLM\Software\Wine\Ports' /v "COM$com_high" 2>/dev/null | grep -q "mk-com$com_high" \
     || ! "$wine" reg query 'HKLM\Software\Wine\Ports' /v "COM$com" 2>/dev/null | grep -q "mk-com$com"; then
    "$wine" reg add 'HKLM\Software\Wine\Ports' /v "COM$com" /t REG_SZ /d "$com_link" /f >/dev/null 2>&1
    "$wine" reg add 'HKLM\Software\Wine\Ports' /v "COM$com_high" /t REG_SZ /d "$WINEPREFIX/mk-com$com_high" /f >/dev/null 2>&1
    "$wineserver" -k >/dev/null 2>&1 || true
    sleep 0.5
    "$wineserver" -p >/dev/null 2>&1 || true
  fi
  "$wine" cmd /c exit >/dev/null 2>&1 || true
  # Without a link COMn means /dev/ttyS<n-1>: a link to a folder makes the port unopenable.
  local l d k
  for l in "$WINEPREFIX"/dosdevices/com*; do
    [ -L "$l" ] || continue
    case $(readlink "$l") in /dev/ttyS*|/dev/ttyUSB*|/dev/ttyACM*) ln -sfn / "$l" ;; esac
  done
  for d in /dev/ttyS*; do
    [ -e "$d" ] || continue
    k=${d#/dev/ttyS}
    ln -sfn / "$WINEPREFIX/dosdevices/com$((k + 1))"
  done
}
# One X server for the whole run, started before the first Wine program: Wine's desktop
# process comes up with the first program and keeps the display it found, so a program
# started later on another display shows its windows nowhere (a modal dialog then waits for
# ever). Every Wine program of the run, the tests' windows included, uses this display.
xvfb_pid=
x_up() {
  local fd_file i
  fd_file=$(mktemp "${TMPDIR:-/tmp}/mk-xvfb.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for i in $(seq 100); do [ -s "$fd_file" ] && break; sleep 0.1; done
  [ -s "$fd_file" ] || { echo "Xvfb did not start"; rm -f "$fd_file"; exit 1; }
  export DISPLAY=:$(tr -dc 0-9 <"$fd_file")
  unset XAUTHORITY
  rm -f "$fd_file"
}
wine_down() {
  "$wineserver" -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
}
trap wine_down EXIT
x_up
wine_up

# --- the programs -----------------------------------------------------------------------------
build_programs() {
  local t0; t0=$(date +%s)
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  mkdir -p "$build"
  "$qt_prefix/bin/qt-cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DMK_STATIC_RUNTIME=OFF \
    -DMK_GTEST_SOURCE=/usr/src/googletest -DMK_BENCH=OFF \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" "${launcher[@]}" > "$build/configure.log" 2>&1 \
    || { tail -n 40 "$build/configure.log"; exit 1; }
  cmake --build "$build" -j "$jobs" > "$build/build.log" 2>&1 || { grep -A12 -m3 '^FAILED:' "$build/build.log" || tail -n 20 "$build/build.log"; exit 1; }
  # Beside the programs, as installed: Qt's DLLs and plug-ins and the compiler's runtime.
  local bin=$build/bin gccdir
  gccdir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
  for d in Qt6Core Qt6Gui Qt6Widgets Qt6Network Qt6SerialPort Qt6Charts Qt6Test Qt6PrintSupport; do
    [ -f "$qt_prefix/bin/$d.dll" ] && cp -u "$qt_prefix/bin/$d.dll" "$bin/"
  done
  mkdir -p "$bin/platforms" "$bin/styles" "$bin/imageformats" "$bin/translations"
  cp -u "$qt_prefix/plugins/platforms/qwindows.dll" "$qt_prefix/plugins/platforms/qoffscreen.dll" "$bin/platforms/" 2>/dev/null || true
  cp -u "$qt_prefix"/plugins/styles/*.dll "$bin/styles/" 2>/dev/null || true
  cp -u "$qt_prefix"/plugins/imageformats/*.dll "$bin/imageformats/" 2>/dev/null || true
  cp -u "$gccdir/libstdc++-6.dll" "$gccdir/libgcc_s_seh-1.dll" /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$bin/"
  # Qt's own texts in Russian (dialog buttons and the like): the same files as Debian's.
  cp -u /usr/share/qt6/translations/qtbase_ru.qm /usr/share/qt6/translations/qt_ru.qm "$bin/translations/" 2>/dev/null || true
  say "programs built in $build/bin ($(elapsed "$t0") s)"
}

build_programs
[ "$step" = build ] && exit 0

# --- tests under Wine -------------------------------------------------------------------------
fails=()
check() {  # check NAME RESULT (0 passed); a failed link check shows mkctl's and mksim's stderr
  if [ "$2" = 0 ]; then echo "  ok    $1"; return; fi
  echo "  FAIL  $1"
  fails+=("$1")
  [ -n "${scratch:-}" ] && [ -f "$scratch/err" ] && sed 's/^/        /' "$scratch/err" "$scratch/sim.err" | tail -n 8
  return 0
}

# Every test program of the Windows build; GUI tests one at a time (they share the prefix's
# desktop and would steal each other's focus), the others in parallel.
run_ctest() {
  local t0; t0=$(date +%s)
  local filter=()
  [ "${MK_WINDOWS_TESTS:-all}" = smoke ] && filter=(-R '^(test_|platform_|app_ProgressForm|editor_EditorFrame|viewers_JournalsViewer)')
  ctest --test-dir "$build" --output-on-failure -LE gui -j "$jobs" --timeout 900 "${filter[@]}" >"$build/ctest-core.log" 2>&1 &
  local core=$!
  # Another run of this script in the same build folder while these tests run (their Wine
  # programs share the prefix's server): it must not touch them.
  local second=0
  "$root/scripts/build-windows.sh" build >"$build/second-run.log" 2>&1 || second=$?
  check "a second run in $build while the tests run is refused, exit $second: $(tail -n 1 "$build/second-run.log")" \
    $(( second != 1 || $(grep -c 'another run is using' "$build/second-run.log") != 1 ))
  if wait "$core"; then
    check "core, mkctl and file tests under Wine ($(grep -c ' Passed' "$build/ctest-core.log") programs)" 0
  else
    grep -E 'Failed|\*\*\*' "$build/ctest-core.log" | head -n 20; check "core, mkctl and file tests under Wine" 1
  fi
  # Real windows, on the run's X server. Rarely a window program under Wine ends a few seconds
  # before its last case with no message (no closing totals); it gets one more run, and the
  # check names every program that needed it; a program that fails twice fails the step.
  if ctest --test-dir "$build" --output-on-failure -L gui -j 1 --timeout 900 --repeat until-pass:2 "${filter[@]}" \
       >"$build/ctest-gui.log" 2>&1; then
    local again
    again=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*Failed.*/\1/p' "$build/ctest-gui.log" | tr '\n' ' ')
    check "window tests under Wine ($(grep -c ' Passed' "$build/ctest-gui.log") programs${again:+; passed on a second run: ${again% }})" 0
  else
    grep -E 'Failed|\*\*\*' "$build/ctest-gui.log" | head -n 20; check "window tests under Wine" 1
  fi
  say "test programs under Wine: $(elapsed "$t0") s"
}

# mksim (Linux) as the MK of a Windows program: its pseudo-terminal becomes COM5 of the prefix.
linux_build=${MK_LINUX_BUILD:-build}
mksim=$linux_build/bin/mksim
mkctl_linux=$linux_build/bin/mkctl
sim_pid=
sim_start() {  # sim_start ARGS... ; COM$com becomes the simulator
  rm -f "$com_link"
  "$mksim" --pace --quiet --link "$com_link" "$@" >"$scratch/sim.out" 2>"$scratch/sim.err" &
  sim_pid=$!
  local i
  for i in $(seq 100); do [ -s "$scratch/sim.out" ] && return 0; sleep 0.05; done
  echo "mksim did not start: $(cat "$scratch/sim.err")"; return 1
}
sim_stop() { kill -TERM "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true; rm -f "$com_link"; }
winpath() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }
mkctl_exe() { "$wine" "$build/bin/mkctl.exe" --lang en "$@"; }

run_link_tests() {
  local t0; t0=$(date +%s)
  [ -x "$mksim" ] || { echo "mksim not built in $linux_build (build the Linux tree first)"; check "link tests" 1; return; }
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/mk-wine-link.XXXXXX")
  "$mkctl_linux" new -o "$scratch/device.trvs" >/dev/null
  "$mkctl_linux" set "$scratch/device.trvs" VelocityLimit=77 -o "$scratch/file.trvs" >/dev/null
  # read: a clean line and faults the retries carry, then faults that end the read.
  local fault want rc d
  while read -r fault want; do
    [ "$fault" = - ] && fault=
    sim_start --image "$scratch/device.trvs" --save "$scratch/saved.trvs" ${fault:+--fault "$fault"} || { check "read $fault" 1; continue; }
    rm -f "$scratch/read.trvs"
    rc=0; mkctl_exe read --port $com -o "$(winpath "$scratch/read.trvs")" --wait 5 >"$scratch/out" 2>"$scratch/err" || rc=$?
    sim_stop
    if [ "$want" = 0 ]; then
      d=0; "$mkctl_linux" diff "$scratch/read.trvs" "$scratch/saved.trvs" >/dev/null 2>&1 || d=$?
      check "mkctl.exe read through COM$com, ${fault:-clean line}: the file equals the MK" $(( rc != 0 || d != 0 ))
    else
      check "mkctl.exe read, $fault: exit $want, no file" $(( rc != want || $(test -e "$scratch/read.trvs"; echo $?) == 0 ))
    fi
  done <<'TABLE'
- 0
checksum:5@3 0
stall:3:5@4 0
silent:5@7 0
busy:5 4
checksum:5 4
hangup:5@40 4
TABLE
  # The same read through COM40, which the port table lists as the system does.
  local low_link=$com_link
  com_link=$WINEPREFIX/mk-com$com_high
  rc=1
  if sim_start --image "$scratch/device.trvs" --save "$scratch/saved.trvs"; then
    rm -f "$scratch/read.trvs"
    rc=0; mkctl_exe read --port $com_high -o "$(winpath "$scratch/read.trvs")" --wait 5 >"$scratch/out" 2>"$scratch/err" || rc=$?
    sim_stop
  fi
  com_link=$low_link
  d=0; "$mkctl_linux" diff "$scratch/read.trvs" "$scratch/saved.trvs" >/dev/null 2>&1 || d=$?
  mkctl_exe ports 2>/dev/null | grep -q "^$com_high  COM$com_high " || d=1
  check "mkctl.exe lists COM$com_high and reads through it: the file equals the MK" $(( rc != 0 || d != 0 ))
  # Ctrl-C during a read (Wine turns SIGINT into the console's Ctrl-C event): the first one
  # warns, the second breaks off after the page in progress; exit 5 and no file, as on Linux.
  "$mkctl_linux" new --memory 32 -o "$scratch/big.trvs" >/dev/null
  rc=1
  if sim_start --image "$scratch/big.trvs"; then
    rm -f "$scratch/read.trvs" "$scratch/err"
    # A background job of a script starts with SIGINT ignored: give it back its default.
    env --default-signal=INT "$wine" "$build/bin/mkctl.exe" --lang en read --port $com -o "$(winpath "$scratch/read.trvs")" \
      --wait 5 >"$scratch/out" 2>"$scratch/err" &
    local mpid=$! i
    for i in $(seq 300); do grep -q '10%' "$scratch/err" 2>/dev/null && break; sleep 0.05; done
    kill -INT "$mpid" 2>/dev/null || true
    for i in $(seq 300); do grep -q 'press Ctrl-C again' "$scratch/err" 2>/dev/null && break; sleep 0.05; done
    kill -INT "$mpid" 2>/dev/null || true
    rc=0; wait "$mpid" || rc=$?
    sim_stop
  fi
  check "mkctl.exe read, Ctrl-C twice: broken off, exit 5, no file" \
    $(( rc != 5 || $(test -e "$scratch/read.trvs"; echo $?) == 0 || $(grep -c 'breaking off' "$scratch/err") != 1 ))
  # write: the MK ends equal to the file.
  while read -r fault; do
    [ "$fault" = - ] && fault=
    sim_start --image "$scratch/device.trvs" --save "$scratch/saved.trvs" ${fault:+--fault "$fault"} || { check "write $fault" 1; continue; }
    rc=0; mkctl_exe write --port $com "$(winpath "$scratch/file.trvs")" --backups "$(winpath "$scratch/backups")" --wait 5 \
      >"$scratch/out" 2>"$scratch/err" || rc=$?
    sim_stop
    d=0; "$mkctl_linux" diff "$scratch/file.trvs" "$scratch/saved.trvs" >/dev/null 2>&1 || d=$?
    check "mkctl.exe write through COM$com, ${fault:-clean line}: the MK equals the file" $(( rc != 0 || d != 0 ))
  done <<'TABLE'
-
checksum:4@5
silent:7@3
TABLE
  # A write that breaks off prints the way back as a command to paste into cmd; run it as
  # cmd runs it (a batch file), from a backup folder whose name needs quoting: the MK is as before.
  local back=
  if sim_start --image "$scratch/device.trvs" --save "$scratch/half.trvs" --fault hangup:4@1; then
    mkctl_exe write --port $com "$(winpath "$scratch/file.trvs")" --backups "$(winpath "$scratch/my backups")" \
      >"$scratch/out" 2>"$scratch/err" </dev/null || true
    sim_stop
    back=$(tr -d '\r' <"$scratch/err" | sed -n 's/^To put the MK back as it was: //p' | head -n 1)
  fi
  rc=1
  if [ -n "$back" ] && sim_start --image "$scratch/half.trvs" --save "$scratch/saved.trvs"; then
    printf '@cd /d "%s"\r\n%s\r\n' "$(winpath "$build/bin")" "$back" >"$scratch/back.bat"
    rc=0; "$wine" cmd /c "$(winpath "$scratch/back.bat")" >"$scratch/out" 2>"$scratch/err" </dev/null || rc=$?
    sim_stop
  fi
  d=0; "$mkctl_linux" diff "$scratch/device.trvs" "$scratch/saved.trvs" >/dev/null 2>&1 || d=$?
  check "mkctl.exe write broken off: its way back, run in cmd, puts the MK back as it was (${back:-no way back printed})" \
    $(( rc != 0 || d != 0 ))
  # Line time: the same paced read by the Linux mkctl on the pseudo-terminal and by
  # mkctl.exe through the COM port, from the exchange logs (first request to last reply).
  sim_start --image "$scratch/device.trvs" || { check "paced reads for the line time" 1; rm -rf "$scratch"; return; }
  local lrc=0 wrc=0
  "$mkctl_linux" read --port "$(cat "$scratch/sim.out")" -o "$scratch/l.trvs" --force --log "$scratch/l.log" \
    >/dev/null 2>"$scratch/err" || lrc=$?
  mkctl_exe read --port $com -o "$(winpath "$scratch/w.trvs")" --force --log "$(winpath "$scratch/w.log")" \
    >/dev/null 2>>"$scratch/err" || wrc=$?
  sim_stop
  # A read that failed has no figure to give: a failed check, and the run goes on.
  if [ "$lrc" != 0 ] || [ "$wrc" != 0 ] || [ ! -s "$scratch/l.log" ] || [ ! -s "$scratch/w.log" ]; then
    check "paced reads for the line time (Linux mkctl exit $lrc, mkctl.exe exit $wrc)" 1
  else
    line_ms() { awk '$3 == "->" || $3 == "<-" { if (first == "") first = $1; last = $1 } END { print last - first }' "$1"; }
    local linux_ms wine_ms
    linux_ms=$(line_ms "$scratch/l.log")
    wine_ms=$(line_ms "$scratch/w.log")
    say "paced read of 8 KB, line time: Linux mkctl $linux_ms ms, mkctl.exe under Wine $wine_ms ms (ratio $(awk -v a="$wine_ms" -v b="$linux_ms" 'BEGIN { printf "%.3f", a / b }'))"
  fi
  rm -rf "$scratch"
  say "link tests: $(elapsed "$t0") s"
}

# --- installer and portable zip --------------------------------------------------------------
version=$(sed -n 's/^project(mkconfig VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist=$build/dist
setup=$dist/mkconfig-$version-setup.exe
portable=$dist/mkconfig-$version-portable.zip
package() {
  local t0; t0=$(date +%s)
  local stage bin=$build/bin f
  stage=$(realpath -m "$dist/mkconfig-$version")
  rm -rf "$dist"
  mkdir -p "$stage"
  cp "$bin/mkconfig.exe" "$bin/mkctl.exe" "$bin"/*.dll "$stage/"
  rm -f "$stage/Qt6Test.dll"
  mkdir -p "$stage/platforms"
  cp "$bin/platforms/qwindows.dll" "$stage/platforms/"
  cp -r "$bin/styles" "$bin/imageformats" "$bin/translations" "$stage/"
  cp README.md "$stage/README.md"
  # What the installer copies, and what its uninstaller removes again: these files only.
  local list; list=$(realpath -m "$dist/files.nsh")
  : >"$list"; : >"$list.un"
  (cd "$stage" && find . -type d | sort) | while read -r d; do
    d=${d#.}; d=${d#/}
    printf 'SetOutPath "$INSTDIR%s"\n' "${d:+\\${d//\//\\}}" >>"$list"
    find "$stage/$d" -maxdepth 1 -type f | sort | while read -r f; do
      printf 'File "%s"\n' "$f" >>"$list"
      printf 'Delete "$INSTDIR\\%s"\n' "$(realpath --relative-to="$stage" "$f" | tr / '\\')" >>"$list.un"
    done
  done
  (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r d; do
    printf 'RMDir "$INSTDIR\\%s"\n' "$(echo "${d#./}" | tr / '\\')" >>"$list.un"
  done
  makensis -V2 -DVERSION="$version" -DICON="$root/packaging/mkconfig.ico" -DFILES="$list" -DOUTFILE="$(realpath -m "$setup")" \
    packaging/windows/mkconfig.nsi >"$dist/makensis.log" 2>&1 || { tail -n 20 "$dist/makensis.log"; exit 1; }
  (cd "$dist" && zip -qr "$(basename "$portable")" "mkconfig-$version")
  say "installer $setup and portable copy $portable ($(elapsed "$t0") s)"
}

# Installs silently, checks files, shortcuts and the .trvs association, uninstalls silently
# and checks that the user's files stayed.
run_installer_test() {
  local dir="$WINEPREFIX/drive_c/Program Files/mkconfig" menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/mkconfig"
  "$wine" "$setup" /S
  local ok=0 f
  for f in mkconfig.exe mkctl.exe Qt6Core.dll Qt6Widgets.dll Qt6SerialPort.dll platforms/qwindows.dll translations/qtbase_ru.qm libstdc++-6.dll uninstall.exe; do
    [ -f "$dir/$f" ] || { echo "        missing after install: $f"; ok=1; }
  done
  check "installer /S puts the programs, Qt and its Russian texts in Program Files" $ok
  ls "$menu"/*.lnk >/dev/null 2>&1; check "Start-menu entries" $?
  local cmd
  cmd=$("$wine" reg query 'HKLM\Software\Classes\mkconfig.trvs\shell\open\command' /ve 2>/dev/null | tr -d '\r' | grep REG_SZ)
  "$wine" reg query 'HKLM\Software\Classes\.trvs' /ve 2>/dev/null | tr -d '\r' | grep -q 'mkconfig.trvs'
  check ".trvs is associated with mkconfig.exe, which gets the file (${cmd##*REG_SZ    })" $(( $? != 0 || $(echo "$cmd" | grep -c 'mkconfig.exe" "%1"') != 1 ))
  # The user's files in the program's folder stay when it is uninstalled.
  mkdir -p "$dir/backups"
  echo "[RS232]" >"$dir/mkconfig.ini"
  echo user >"$dir/backups/mine.trvs"
  "$wine" "$dir/uninstall.exe" /S "_?=C:\Program Files\mkconfig"
  # Asking for administrator rights, it may go on in a process of its own.
  local i
  for i in $(seq 300); do [ -e "$dir/uninstall.exe" ] || break; sleep 0.1; done
  ok=0
  for f in mkconfig.exe mkctl.exe Qt6Core.dll platforms/qwindows.dll translations/qtbase_ru.qm; do
    [ -e "$dir/$f" ] && { echo "        left after uninstall: $f"; ok=1; }
  done
  [ -f "$dir/mkconfig.ini" ] && [ -f "$dir/backups/mine.trvs" ] || { echo "        the user's files went"; ok=1; }
  [ -e "$menu" ] && { echo "        Start-menu folder left"; ok=1; }
  "$wine" reg query 'HKLM\Software\Classes\.trvs' /ve >/dev/null 2>&1 && { echo "        association left"; ok=1; }
  check "uninstaller /S removes the programs, entries and association, keeps the user's files" $ok
  rm -rf "$dir"
}

# mkconfig.exe from the portable copy on the run's X server: its main window comes up,
# "Read settings from the device" (Alt+R) reads the simulated MK through COM5 (the title then
# names the model), English, then Russian (Alt+L); a screenshot of each.
run_window_check() {
  local t0; t0=$(date +%s)
  [ -x "$mksim" ] || { check "mkconfig.exe reads the MK (no mksim)" 1; return; }
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/mk-wine-window.XXXXXX")
  local shots=$build/screens
  mkdir -p "$shots"
  cp -r "$dist/mkconfig-$version" "$scratch/app"
  printf '[Common]\r\nAuto=0\r\nEnglishVersion=1\r\n[RS232]\r\nPort=%s\r\n' "$com" >"$scratch/app/mkconfig.ini"
  "$mkctl_linux" new -o "$scratch/device.trvs" >/dev/null
  sim_start --image "$scratch/device.trvs" || { check "mkconfig.exe reads the MK" 1; return; }
  "$wine" "$scratch/app/mkconfig.exe" >"$scratch/err" 2>&1 &
  local app_pid=$! wid="" i title
  for i in $(seq 100); do
    wid=$(xdotool search --onlyvisible --name "Viewing and configuring" 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break
    sleep 0.3
  done
  check "mkconfig.exe shows its main window" $([ -n "$wid" ]; echo $?)
  if [ -n "$wid" ]; then
    xdotool key --window "$wid" alt+r 2>/dev/null
    for i in $(seq 100); do
      title=$(xdotool getwindowname "$wid" 2>/dev/null || true)
      case $title in *" — "*) break ;; esac
      sleep 0.2
    done
    sleep 1
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/mkconfig-en.png"
    check "mkconfig.exe reads the MK through COM$com (title: $title)" $(case $title in *" — "*) echo 0 ;; *) echo 1 ;; esac)
    xdotool key --window "$wid" alt+l 2>/dev/null
    sleep 2
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/mkconfig-ru.png"
    title=$(xdotool getwindowname "$wid" 2>/dev/null || true)
    check "mkconfig.exe in Russian (title: $title)" $(case $title in *"Просмотр"*) echo 0 ;; *) echo 1 ;; esac)
    xdotool key --window "$wid" alt+F4 2>/dev/null
  fi
  # Gone before the window tests start on the same display (a window left would take focus).
  for i in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.2; done
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  sim_stop
  rm -rf "$scratch"
  say "window check: $(elapsed "$t0") s, screenshots in $shots"
}

if [ "$step" = package ] || [ "$step" = all ]; then
  package
  run_installer_test
fi

if [ "$step" = test ] || [ "$step" = all ]; then
  [ -d "$dist/mkconfig-$version" ] || package
  run_window_check
  run_link_tests
  run_ctest
fi
[ "$step" = link ] && run_link_tests
[ "$step" = window ] && run_window_check

say "Windows run finished in $(elapsed "$t_start") s"
if [ ${#fails[@]} -gt 0 ]; then
  echo "Windows checks failed: ${#fails[@]}"
  printf '  %s\n' "${fails[@]}"
  exit 1
fi
echo "Windows build: all checks passed."
