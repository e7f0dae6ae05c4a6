#!/usr/bin/env bash
# Idle cost: the real monitor in a real X window (Xvfb, 1280x1024) holding 600 waiting orders
# while nothing happens (no till writes, no key), as a share of one core: utime + stime from
# /proc/<pid>/stat over IDLE_SECONDS (default 10), measured twice. The demo's settings are on
# (late colours, instant orders, follow other screens, the band). Builds nothing.
#
# Usage: bench/idle.sh BIN_DIR      (BIN_DIR holds vela-kitchen and vela-demo)
set -euo pipefail
bin=$(cd "${1:?usage: idle.sh BIN_DIR}" && pwd)
idle=${IDLE_SECONDS:-10}
orders=600

# shellcheck source=demo600.sh
source "$(dirname "$0")/demo600.sh"
# IDLE_SET="Name=Value ..." overrides monitor settings (e.g. IDLE_SET="InstantOrders=0").
for pair in ${IDLE_SET:-}; do
  "$bin/vela-reg" set 'HKEY_LOCAL_MACHINE\SOFTWARE\MOX\Galley' "${pair%%=*}" "${pair#*=}"
done

cat >"$work/run-one.sh" <<'RUN'
#!/usr/bin/env bash
set -euo pipefail
bin=$1 log=$2 idle=$3
cd "$bin"
VELA_TRACE_STARTUP=1 ./vela-kitchen >/dev/null 2>"$log" &
pid=$!
for _ in $(seq 1 300); do
  grep -q '^first orders on screen after' "$log" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 3 # settle: the first layouts and the chime
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
for run in 1 2; do
  before=$(ticks)
  sleep "$idle"
  after=$(ticks)
  echo "idle run $run: $(echo "($after - $before) * 100 / $(getconf CLK_TCK) / $idle" | bc -l | xargs printf '%.2f') % of a core over $idle s"
done
kill "$pid"
wait "$pid" 2>/dev/null || true
RUN
chmod +x "$work/run-one.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/run-one.sh" "$bin" "$work/stderr" "$idle"
