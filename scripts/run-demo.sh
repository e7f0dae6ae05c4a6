#!/usr/bin/env bash
# Installs what is needed, builds the programs, prepares the demo shop, starts the till
# simulator and the kitchen monitor on it. Closing the monitor (or Ctrl+C) stops both.
# Usage: bash scripts/run-demo.sh [--fresh] [--stations]
# The guest board (vela-board) runs beside the monitor at http://127.0.0.1:8080/ (another
# port with VELA_BOARD_PORT); it prints its address.
# Without a display (no DISPLAY), the monitor runs under Xvfb for $VELA_DEMO_SECONDS
# seconds (default 45) and a screenshot is saved to $VELA_DEMO_SCREENSHOT
# (default build/demo-screenshot.png).
# --stations: three monitors on a demo database of their own ($VELA_DEMO_STATIONS_DB,
# default demo-stations.db beside the demo database): the grill (till 2) and the fryer
# (till 3) stations and the expo (till 9), each with its own registry store and bump
# journal under build/demo-stations/. Without a display they share one Xvfb, the grill's
# and the fryer's keypad 1 are pressed once each (when xdotool is there) so the expo shows
# ticks, and a screenshot per monitor is saved to build/demo-grill.png, demo-fryer.png and
# demo-expo.png.
set -euo pipefail
cd "$(dirname "$0")/.."

stations=no
args=()
for arg in "$@"; do
  if [ "$arg" = --stations ]; then
    stations=yes
  else
    args+=("$arg")
  fi
done

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)" --target vela-kitchen vela-demo vela-reg vela-board

if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "${XDG_RUNTIME_DIR}" ]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi

if [ "$stations" = no ]; then
  build/bin/vela-demo setup "${args[@]}"

  build/bin/vela-demo simulate --backdate &
  simulator=$!
  # The guest board beside the monitor, on this computer only (VELA_BOARD_PORT, 8080).
  build/bin/vela-board --port "${VELA_BOARD_PORT:-8080}" &
  board=$!
  trap 'kill "$simulator" "$board" 2>/dev/null || true; wait "$simulator" "$board" 2>/dev/null || true' EXIT INT TERM

  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    build/bin/vela-kitchen
  else
    seconds=${VELA_DEMO_SECONDS:-45}
    shot=${VELA_DEMO_SCREENSHOT:-$PWD/build/demo-screenshot.png}
    echo "No display: running the monitor under Xvfb for $seconds s."
    export VELA_SCREENSHOT=$shot
    export VELA_SCREENSHOT_AFTER=$((seconds - 5))
    unset QT_QPA_PLATFORM
    timeout --signal=TERM "$seconds" \
      xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/vela-kitchen || true
    if [ -f "$shot" ]; then
      echo "Screenshot of the monitor: $shot"
    else
      echo "No screenshot was saved (see the messages above)."
    fi
  fi
  exit 0
fi

# ---- Several screens ----
demo_db=${VELA_DEMO_DB:-${XDG_DATA_HOME:-$HOME/.local/share}/vela/demo.db}
db=${VELA_DEMO_STATIONS_DB:-$(dirname "$demo_db")/demo-stations.db}
screens=$PWD/build/demo-stations
galley='HKEY_LOCAL_MACHINE\SOFTWARE\MOX\Galley'

# screen NAME TILL STATION EXPO: its registry store (connection string, display and the
# options of several screens) and its data folder.
screen() {
  local name=$1 till=$2 station=$3 expo=$4
  local registry=$screens/$name/registry
  mkdir -p "$registry" "$screens/$name/data"
  VELA_REGISTRY_DIR=$registry build/bin/vela-demo setup --db "$db" "${setup_args[@]}" >/dev/null
  setup_args=() # --fresh only once
  # No labels: the demo's label printer belongs to till 1.
  for option in "StationMode $station" "ExpoMode $expo" "ExpoOnlyWhenReady 0" \
    "FollowOtherScreens 1" "InstantOrders 1" "PrintLabels 0"; do
    # shellcheck disable=SC2086 # NAME VALUE
    VELA_REGISTRY_DIR=$registry build/bin/vela-reg set "$galley" $option --bool
  done
  echo "The $name screen is till $till (registry store $registry)"
}
setup_args=("${args[@]}")
mkdir -p "$(dirname "$db")"
screen grill 2 1 0
screen fryer 3 1 0
screen expo 9 0 1
build/bin/vela-demo stations --db "$db"

build/bin/vela-demo simulate --db "$db" --backdate &
simulator=$!
pids=()
stop_all() {
  for pid in "${pids[@]}" "$simulator"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}" "$simulator"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_all EXIT INT TERM

# monitor NAME TILL [SECONDS]: starts that screen's monitor in the background (ended after
# SECONDS when given).
monitor() {
  local name=$1 till=$2 seconds=${3:-}
  local run=(build/bin/vela-kitchen --till "$till")
  [ -n "$seconds" ] && run=(timeout --signal=TERM "$seconds" "${run[@]}")
  VELA_REGISTRY_DIR=$screens/$name/registry XDG_DATA_HOME=$screens/$name/data \
    "${run[@]}" &
  pids+=($!)
}

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  monitor grill 2
  monitor fryer 3
  monitor expo 9
  wait "${pids[@]}" || true
  exit 0
fi

seconds=${VELA_DEMO_SECONDS:-45}
echo "No display: running the three monitors under one Xvfb for $seconds s."
for name in grill fryer expo; do
  rm -f "build/demo-$name.png"
done
cat >"$screens/xvfb.sh" <<'XVFB'
#!/usr/bin/env bash
# Inside the X server: the three monitors, each saving its screenshot near the end; the
# grill and then the fryer mark their first order done so the expo shows their ticks.
set -euo pipefail
seconds=$1 screens=$2 out=$3
unset QT_QPA_PLATFORM
export VELA_SCREENSHOT_AFTER=$((seconds - 5))
pids=()
for screen in "grill 2" "fryer 3" "expo 9"; do
  read -r name till <<<"$screen"
  VELA_REGISTRY_DIR=$screens/$name/registry XDG_DATA_HOME=$screens/$name/data \
    VELA_SCREENSHOT=$out/demo-$name.png \
    timeout --signal=TERM "$seconds" build/bin/vela-kitchen --till "$till" &
  pids+=($!)
done
# bump N: keypad 1 (Done) on the window of monitor N (0 grill, 1 fryer): its first order.
bump() {
  local window
  window=$(xdotool search --all --onlyvisible --pid "$(pgrep -P "${pids[$1]}" vela-kitchen | head -1)" \
    --name "Vela Kitchen Monitor" 2>/dev/null | head -1) || true
  [ -n "$window" ] || return 0
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key KP_1 || true
}
if command -v xdotool >/dev/null; then
  sleep $((seconds / 3))
  xdotool key Num_Lock || true # bump bars send keypad digits with NumLock on
  bump 0
  sleep $((seconds / 6))
  bump 1
fi
wait "${pids[@]}" || true
XVFB
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$screens/xvfb.sh" "$seconds" "$screens" \
  "$PWD/build" || true
for name in grill fryer expo; do
  if [ -f "build/demo-$name.png" ]; then
    echo "Screenshot of the $name monitor: $PWD/build/demo-$name.png"
  else
    echo "No screenshot of the $name monitor was saved (see the messages above)."
  fi
done
