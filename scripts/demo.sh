#!/usr/bin/env bash
# Installs what is missing, builds, and starts mkconfig connected to a simulated MK.
# The simulator is stopped when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target mkconfig mkctl mksim

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" = "" ]; then
  echo "There is no display here. Run the demo inside a virtual one, for example:"
  echo "    xvfb-run -a -s '-screen 0 1280x1024x24' $0"
  exit 1
fi

run="$top/build/demo"
mkdir -p "$run"
link="$run/mk-port"
rm -f "$link"
# A model with most capabilities, sample journals, error records and a capture.
"$top/build/bin/mksim" --device 0x0001 --variant 1 --memory 8 --link "$link" --save "$run/simulator-memory.trvs" \
  >"$run/mksim.out" 2>"$run/mksim.log" &
sim=$!
trap 'kill $sim 2>/dev/null || true; wait $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
[ -e "$link" ] || { echo "The simulated MK did not start; see $run/mksim.log"; exit 1; }

ini="$top/build/bin/mkconfig.ini"
# The simulator's pseudo-terminal joins the port table through [RS232] Devices; its number
# there is the port the program uses.
printf '[RS232]\nDevices=%s\n' "$link" >"$ini"
port=$("$top/build/bin/mkctl" ports | awk -v p="$link" '$2 == p {print $1; exit}')
[ -n "$port" ] || { echo "The simulator's port is not in the port table"; exit 1; }
cat >"$ini" <<INI
[Common]
Auto=0
EnglishVersion=${MK_DEMO_ENGLISH:-0}

[RS232]
Devices=$link
Port=$port
INI
echo "Simulated MK on $link (port $port). Starting mkconfig..."
"$top/build/bin/mkconfig"
