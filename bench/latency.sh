#!/usr/bin/env bash
# Order to screen: the time from a till's commit to the order drawn on the monitor, with
# "Show new orders at once" on and off (the poll every 5 seconds), and the monitor's CPU
# while nothing happens, with the option on and off; and (mode "lines", the option on) the
# time from the commit of a line added to an order on the board to that line drawn. The real monitor in a real X window
# (Xvfb, 1280x1024) on a fresh demo database. Builds nothing.
#
# Usage: bench/latency.sh BIN_DIR [ORDERS]     (ORDERS default 50)
#   BIN_DIR holds vela-kitchen, vela-demo and vela-reg (e.g. build/bin).
#   LATENCY_IDLE_SECONDS (default 60): how long the idle CPU is measured.
#   LATENCY_MODES (default "on off lines"): which runs to make.
#
# Each order is written the way a till writes one (an invoice and its line item in one
# transaction, here by the sqlite3 shell); the time counts from just before the shell
# starts, so the figures include the shell's start and the write (a few milliseconds). The monitor runs with VELA_TRACE_ORDERS set
# and writes "order N drawn at T" after the first paint of its grid that shows order N.
# Orders are written one at a time, 0 to 5 s (uniform) after the previous one was drawn,
# so they land at every point of the poll's cycle. Prints the median and the 95th percentile
# (nearest rank) of each run, and the idle CPU as a share of one core (utime + stime from
# /proc/<pid>/stat).
set -euo pipefail
bench=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:?usage: latency.sh BIN_DIR [ORDERS]}" && pwd)
orders=${2:-50}
idle=${LATENCY_IDLE_SECONDS:-60}
modes=${LATENCY_MODES:-on off lines}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELA_REGISTRY_DIR=$work/registry
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
db=$work/demo.db
galley='HKEY_LOCAL_MACHINE\SOFTWARE\MOX\Galley'

"$bin/vela-demo" setup --db "$db" --fresh >/dev/null
# No label printer; eight columns of collapsed orders, so every order written is on screen.
sqlite3 "$db" "UPDATE SysData SET Value = '' WHERE Item = 'PLABEL DEV'"
"$bin/vela-reg" set "$galley" NoOrdersCols 8 >/dev/null
"$bin/vela-reg" set "$galley" AutoExpand 0 --bool >/dev/null
"$bin/vela-reg" set "$galley" PollInterval 5 >/dev/null

# One run inside the X server: writes one line per order, "N latency_ms", to $results,
# then "idle PERCENT".
cat >"$work/run-one.sh" <<'RUN'
#!/usr/bin/env bash
set -euo pipefail
bin=$1 db=$2 log=$3 results=$4 orders=$5 idle=$6 mode=$7 bench=$8
cd "$bin"
VELA_TRACE_ORDERS=1 ./vela-kitchen >/dev/null 2>"$log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

source "$bench/till-order.sh"
write_order() { till_order InvoiceNum; }

write_line() { # INVOICE: prints "line_key start_ms" (a line added at the till)
  local k started
  started=$(date +%s%3N)
  k=$(sqlite3 "$db" <<SQL
.timeout 5000
BEGIN IMMEDIATE;
INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, [Size], ItemDesc, [Date], Tag, Price)
  VALUES ($1, (SELECT IFNULL(MAX(LineNum), 0) + 1 FROM LineItem WHERE InvoiceNum = $1), 'BCLS',
          1, '', 'Classic Burger', strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), '', 8.5);
SELECT last_insert_rowid();
COMMIT;
SQL
)
  echo "$k $started"
}

wait_drawn() { # N TIMEOUT_S [KIND]: prints the drawn time in ms of order (or line) N
  local t kind=${3:-order}
  for _ in $(seq 1 $(($2 * 100))); do
    t=$(sed -n "s/^$kind $1 drawn at \([0-9]*\)$/\1/p" "$log")
    [ -n "$t" ] && { echo "$t"; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  echo "$kind $1 not drawn within $2 s; the monitor said:" >&2
  cat "$log" >&2
  return 1
}

# A first order, to know the monitor is up and polling.
read -r n _ < <(write_order)
wait_drawn "$n" 60 >/dev/null
first=$n
for i in $(seq 1 "$orders"); do
  sleep "$(awk -v r="$RANDOM" 'BEGIN {printf "%.3f", 5 * r / 32767}')"
  if [ "$mode" = lines ]; then
    # A line more for the first order on the board (the top left one, always drawn in full).
    read -r k committed < <(write_line "$first")
    drawn=$(wait_drawn "$k" 30 line)
    echo "$k $((drawn - committed))" >>"$results"
    continue
  fi
  read -r n committed < <(write_order)
  drawn=$(wait_drawn "$n" 30)
  echo "$n $((drawn - committed))" >>"$results"
done
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$idle"
after=$(ticks)
echo "idle $(echo "($after - $before) * 100 / $(getconf CLK_TCK) / $idle" | bc -l)" >>"$results"
RUN
chmod +x "$work/run-one.sh"

stats() { # latencies on stdin: "median p95 max"
  sort -n | awk '{v[NR] = $1} END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    r = int(NR * 0.95); if (r < NR * 0.95) r++
    print m, v[r], v[NR] }'
}

for mode in $modes; do
  case $mode in
  on | lines) "$bin/vela-reg" set "$galley" InstantOrders 1 --bool >/dev/null ;;
  off) "$bin/vela-reg" set "$galley" InstantOrders 0 --bool >/dev/null ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
  esac
  # The orders of an earlier run are done: the waiting view starts empty.
  sqlite3 "$db" "UPDATE Invoices SET Prepared = 1"
  results=$work/results-$mode
  : >"$results"
  xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$work/run-one.sh" "$bin" "$db" "$work/stderr-$mode" "$results" "$orders" "$idle" "$mode" \
      "$bench"
  read -r median p95 max < <(grep -v '^idle' "$results" | cut -d' ' -f2 | stats)
  what=orders
  [ "$mode" = lines ] && what="lines added to an order on the board"
  printf 'option %-3s (poll every 5 s): %d %s, commit to drawn median %s ms, 95th percentile %s ms, max %s ms\n' \
    "$mode" "$(grep -vc '^idle' "$results")" "$what" "$median" "$p95" "$max"
  if grep -q '^idle' "$results"; then
    printf 'option %s, idle for %d s: %.2f %% of one core\n' "$mode" "$idle" "$(sed -n 's/^idle //p' "$results")"
  fi
done
