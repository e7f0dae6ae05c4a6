#!/usr/bin/env bash
# Soak (not in CI): the real monitor in a real X window (Xvfb, 1280x1024) on a fresh demo
# database while the till simulator writes one order a second, with Done (keypad 1) pressed
# now and then. Samples the monitor's resident memory and the orders it can hold, and
# prints the series, then the growth per minute and the bytes per order held.
# Builds nothing.
#
# Usage: bench/soak.sh BIN_DIR [MINUTES] [SAMPLE_SECONDS]   (defaults 30 and 30)
#   BIN_DIR holds vela-kitchen and vela-demo (e.g. a Release build's bin/).
#
# The orders the monitor holds are those of the last three hours that it fetched: waiting
# ones (not yet done) and prepared ones inside the window. Over 30 minutes nothing leaves
# the window, so memory grows with the orders; with the prepared ones past the window
# dropped at every poll, it levels off after three hours (run longer to see it).
set -euo pipefail
bin=$(cd "${1:?usage: soak.sh BIN_DIR [MINUTES] [SAMPLE_SECONDS]}" && pwd)
minutes=${2:-30}
sample=${3:-30}

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export VELA_REGISTRY_DIR=$work/registry
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
db=$work/demo.db

"$bin/vela-demo" setup --db "$db" --fresh >/dev/null
# No label printer: Done asks nothing.
sqlite3 "$db" "UPDATE SysData SET Value = '' WHERE Item = 'PLABEL DEV'"

cat >"$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
# Inside the X server: the monitor, the simulator, keys now and then, memory samples.
set -euo pipefail
bin=$1 db=$2 minutes=$3 sample=$4
"$bin/vela-demo" simulate --db "$db" --interval 1 --seed 3 >/dev/null &
sim=$!
"$bin/vela-kitchen" >/dev/null 2>&1 &
pid=$!
win=$(timeout 30 xdotool search --sync --name "Vela Kitchen Monitor" | head -1)
xdotool windowfocus --sync "$win" || true
xdotool key Num_Lock
end=$(( $(date +%s) + minutes * 60 ))
next_sample=0
echo "seconds rss_kB orders_in_db done_in_db"
start=$(date +%s)
while [ "$(date +%s)" -lt "$end" ]; do
  now=$(date +%s)
  if [ "$now" -ge "$next_sample" ]; then
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    orders=$(sqlite3 "$db" "SELECT COUNT(*) FROM Invoices WHERE Status = 0 AND OrderNum > 0")
    done=$(sqlite3 "$db" "SELECT COUNT(*) FROM Invoices WHERE Prepared = 1")
    echo "$((now - start)) $rss $orders $done"
    next_sample=$((now + sample))
  fi
  # Done on the selected order every few seconds: about one order in three is bumped.
  xdotool key KP_1 || true
  sleep 3
done
kill "$sim" 2>/dev/null || true
kill "$pid"
wait "$pid" 2>/dev/null || true
DRIVE
chmod +x "$work/drive.sh"

xvfb-run -a -s "-screen 0 1280x1024x24" "$work/drive.sh" "$bin" "$db" "$minutes" "$sample" \
  | tee "$work/series"
awk 'NR == 2 {t0 = $1; r0 = $2; o0 = $3}
     NR > 2 {t = $1; r = $2; o = $3}
     END {
       if (t <= t0 || o <= o0) { print "too short to compute growth"; exit }
       printf "growth: %.3f MB a minute; %.0f bytes per order written meanwhile\n",
              (r - r0) / 1024 / ((t - t0) / 60), (r - r0) * 1024 / (o - o0)
     }' "$work/series"
