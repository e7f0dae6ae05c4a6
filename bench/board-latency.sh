#!/usr/bin/env bash
# Order to guest board: the time from a till's commit to the order's number drawn under
# "Preparing" on the guest board ("/") in a real browser (headless Chromium), served by
# vela-board from a fresh demo database. Builds nothing.
#
# Usage: bench/board-latency.sh BIN_DIR [ORDERS]     (ORDERS default 50)
#   BIN_DIR holds vela-board, vela-demo and vela-browse (e.g. build-rel/bin). vela-browse is
#   built with the tests (target vela-browse, not installed): it keeps one page open in
#   headless Chromium, driven over the DevTools pipe, and evaluates in it each line of
#   JavaScript this script writes to it, answering with the value. It needs the package
#   chromium.
#
# Each order is written the way a till writes one (an invoice and its kitchen line in one
# transaction, here by the sqlite3 shell), one at a time, 0 to 2 s (uniform) after the
# previous one was drawn, so they land at every point of the board's refresh. Before each
# commit the page is given a promise (a MutationObserver on "Preparing") that resolves with
# Date.now() in the requestAnimationFrame callback after the number is in the list, i.e. in
# the frame that draws it; the commit time is the wall clock just before the sqlite3 shell
# starts, so the figures include the shell's start and the write (a few milliseconds). Both
# clocks are this machine's. Prints the median and the 95th percentile (nearest rank).
set -euo pipefail
bench=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "${1:?usage: board-latency.sh BIN_DIR [ORDERS]}" && pwd)
orders=${2:-50}
for program in vela-board vela-demo vela-browse; do
  [ -x "$bin/$program" ] || { echo "$bin/$program is missing: build it first." >&2; exit 2; }
done

work=$(mktemp -d)
board_pid=
browse_pid=
cleanup() {
  # vela-browse closes the browser at the end of its input.
  if [ -n "$browse_pid" ]; then
    local input=${BROWSE[1]:-}
    [ -n "$input" ] && exec {input}>&-
    wait "$browse_pid" 2>/dev/null || true
  fi
  if [ -n "$board_pid" ]; then
    kill "$board_pid" 2>/dev/null || true
    wait "$board_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
export VELA_REGISTRY_DIR=$work/registry
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM DISPLAY
db=$work/demo.db

"$bin/vela-demo" setup --db "$db" --fresh >/dev/null
# New order numbers follow the highest stored one, so no number is on the board twice.
"$bin/vela-board" --port 0 >"$work/board.out" 2>"$work/board.err" &
board_pid=$!
url=
for _ in $(seq 1 300); do
  url=$(sed -n 's|^The guest board: \(http://127\.0\.0\.1:[0-9]*/\).*|\1|p' "$work/board.out")
  [ -n "$url" ] && break
  kill -0 "$board_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$url" ] || { echo "vela-board did not start:" >&2; cat "$work/board.err" >&2; exit 1; }

coproc BROWSE { "$bin/vela-browse" "$url" 2>"$work/browse.err"; }
# shellcheck disable=SC2153 # set by coproc
browse_pid=$BROWSE_PID
ask() { # EXPRESSION: prints the page's answer (one line of JSON)
  local answer
  echo "$1" >&"${BROWSE[1]}"
  if ! read -r -t 90 -u "${BROWSE[0]}" answer; then
    echo "vela-browse did not answer; it said:" >&2
    cat "$work/browse.err" >&2
    exit 1
  fi
  case $answer in error:*) echo "the page: $answer" >&2; exit 1 ;; esac
  echo "$answer"
}
read -r -t 90 -u "${BROWSE[0]}" ready || true
[ "${ready:-}" = ready ] || { echo "vela-browse did not open $url:" >&2; cat "$work/browse.err" >&2; exit 1; }

source "$bench/till-order.sh"
write_order() { till_order OrderNum; }

next_order() { sqlite3 "$db" "SELECT IFNULL(MAX(OrderNum), 0) + 1 FROM Invoices"; }

# The promise for order N, kept in the page until a later line asks for it (one line each).
watch_for() {
  ask "window.drawn = new Promise((resolve) => { \
const list = document.querySelector('#preparing ol'); \
const shown = () => [...list.children].some((li) => li.textContent === '$1'); \
const drawn = () => requestAnimationFrame(() => resolve(Date.now())); \
if (shown()) return drawn(); \
const observer = new MutationObserver(() => { if (shown()) { observer.disconnect(); drawn(); } }); \
observer.observe(list, {childList: true, subtree: true, characterData: true}); }), true" >/dev/null
}

# A first order, to know the page follows the board.
n=$(next_order)
watch_for "$n"
write_order >/dev/null
ask "window.drawn" >/dev/null

results=$work/results
: >"$results"
for _ in $(seq 1 "$orders"); do
  sleep "$(awk -v r="$RANDOM" 'BEGIN {printf "%.3f", 2 * r / 32767}')"
  n=$(next_order)
  watch_for "$n"
  read -r written committed < <(write_order)
  [ "$written" = "$n" ] || { echo "order $written written, $n watched" >&2; exit 1; }
  drawn=$(ask "window.drawn")
  echo "$n $((drawn - committed))" >>"$results"
done

stats() { # latencies on stdin: "median p95 max"
  sort -n | awk '{v[NR] = $1} END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    r = int(NR * 0.95); if (r < NR * 0.95) r++
    print m, v[r], v[NR] }'
}
read -r median p95 max < <(cut -d' ' -f2 "$results" | stats)
printf 'guest board: %d orders, commit to drawn in the browser median %s ms, 95th percentile %s ms, max %s ms\n' \
  "$(wc -l <"$results")" "$median" "$p95" "$max"
