#!/usr/bin/env bash
# End to end: the real monitor in a real X window (Xvfb) on a demo database, orders from the
# till simulator, real keypad key presses; then the database must show the order done. Then
# two monitors on the same database: an order done on one leaves the other. Then a station
# and the expo, two instances of one computer (--till): the station's part done, the order
# still waiting, the expo showing the tick.
# Usage: run-e2e.sh BIN_DIR
set -euo pipefail
bin=$1
helpers=$(cd "$(dirname "$0")" && pwd)/xmonitor.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELA_REGISTRY_DIR=$work/registry
export XDG_RUNTIME_DIR=$work/runtime
# The monitors keep their bump journal here, not in the user's data folder.
export XDG_DATA_HOME=$work/data
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
db=$work/demo.db

"$bin/vela-demo" setup --db "$db" --fresh >/dev/null
# No label printer: marking done must not wait for a question.
sqlite3 "$db" "UPDATE SysData SET Value = '' WHERE Item = 'PLABEL DEV'"
# Till 1 identifies by fingerprint, and this machine has no reader: the settings must still
# open by password (below), as the place to untick the option.
sqlite3 "$db" "DELETE FROM SysData WHERE Class = '1' AND Item = 'GEN USE FINGERPRINT'; INSERT INTO SysData (Class, Item, Value, Value2) VALUES ('1', 'GEN USE FINGERPRINT', '1', '')"
"$bin/vela-demo" simulate --db "$db" --count 3 --interval 0 --seed 7 >/dev/null
# Tom (password DEF) is at work already, so assigning him an order asks no clock-in.
sqlite3 "$db" "INSERT INTO Attend (EmpNum, InDateTime) VALUES ('2', strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'))"

waiting() { sqlite3 "$db" "SELECT COUNT(*) FROM Invoices WHERE Prepared = 0"; }
before=$(waiting)
[ "$before" -gt 0 ] || { echo "the simulator wrote no waiting order"; exit 1; }

cat >"$work/drive.sh" <<'DRIVE'
#!/usr/bin/env bash
# Runs inside the X server: start the monitor, press keys, wait on the database.
set -euo pipefail
bin=$1 db=$2 before=$3 helpers=$4
waiting() { sqlite3 "$db" "SELECT COUNT(*) FROM Invoices WHERE Prepared = 0"; }
# Waits up to $1 tenths of a second for the waiting count to drop; true when it did.
wait_done() {
  for _ in $(seq 1 "$1"); do
    [ "$(waiting)" -lt "$before" ] && return 0
    sleep 0.1
  done
  return 1
}
source "$helpers"
start_monitor "$bin/vela-kitchen"
xdotool key KP_2 KP_8         # next, previous
# The first poll may still be running when the window appears: a Done before any order
# is shown does nothing, so press it again until the database shows the order done.
marked=no
for _ in 1 2 3 4 5 6; do
  xdotool key KP_1
  if wait_done 50; then marked=yes; break; fi
done
[ "$marked" = yes ] || echo "keypad 1 marked no order done"
# Assign (7): the password dialog takes a cook's password typed on the keyboard, and the
# database records the cook as the maker of the selected order.
xdotool key KP_7
dialog=$(timeout 15 xdotool search --sync --name "Controlled Access" | head -1) || true
if [ -n "$dialog" ]; then
  xdotool windowfocus --sync "$dialog" || true
  xdotool type --delay 50 DEF
  xdotool key Return
  for _ in $(seq 1 50); do
    [ "$(sqlite3 "$db" "SELECT COUNT(*) FROM GYStaffLinkInvoices WHERE fkEmpNum = '2'")" -gt 0 ] && break
    sleep 0.1
  done
else
  echo "keypad 7 showed no password dialog"
fi
# Options | Vela Settings: the manager's password, the PDF printer as the label printer,
# Apply, Close; then Done prints the next order's labels into the PDF.
label_printer() { sqlite3 "$db" "SELECT Value FROM SysData WHERE Item = 'PLABEL DEV' AND Class = '1'"; }
xdotool windowfocus --sync "$monitor_win" || true
xdotool key alt+o
sleep 0.5
xdotool key v
dialog=$(timeout 15 xdotool search --sync --name "Controlled Access" | head -1) || true
if [ -n "$dialog" ]; then
  xdotool windowfocus --sync "$dialog" || true
  xdotool type --delay 50 ABC
  xdotool key Return
fi
settings=$(timeout 15 xdotool search --sync --name "Application Settings" | head -1) || true
if [ -n "$settings" ]; then
  xdotool windowfocus --sync "$settings" || true
  xdotool key ctrl+Tab          # "Printer Settings"
  sleep 0.3
  xdotool key alt+l             # the label printer list
  xdotool type --delay 50 Label   # finds "Label Printer (PDF)" in the closed list
  sleep 0.5
  # Alt+A is also "&All Computers": press it until the focus is on "&Apply" and it saves.
  for _ in 1 2 3; do
    xdotool key alt+a
    sleep 0.3
    xdotool key space
    sleep 0.5
    [ "$(label_printer)" = "Label Printer (PDF)" ] && break
  done
  xdotool key alt+c
  for _ in $(seq 1 50); do
    [ -z "$(xdotool search --onlyvisible --name "Application Settings" 2>/dev/null)" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$monitor_win" || true
  before=$(waiting)
  for _ in 1 2 3; do
    xdotool key KP_1
    if wait_done 50; then break; fi
  done
else
  echo "Options | Vela Settings showed no settings window"
fi
close_monitor
DRIVE
chmod +x "$work/drive.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/drive.sh" "$bin" "$db" "$before" "$helpers"

done_rows=$(sqlite3 "$db" "SELECT COUNT(*) FROM Invoices WHERE Prepared = 1 AND TimeStampCooked IS NOT NULL")
after=$(waiting)
echo "waiting before: $before, after: $after; done with a cooked time: $done_rows"
assigned=$(sqlite3 "$db" "SELECT COUNT(*) FROM GYStaffLinkInvoices WHERE fkEmpNum = '2'")
echo "orders assigned to Tom: $assigned"
label=$(sqlite3 "$db" "SELECT Value FROM SysData WHERE Item = 'PLABEL DEV' AND Class = '1'")
echo "label printer after Vela Settings: $label"
fingerprint=$(sqlite3 "$db" "SELECT Value FROM SysData WHERE Item = 'GEN USE FINGERPRINT' AND Class = '1'")
echo "till 1 identifies by fingerprint (no reader), settings opened by password: $fingerprint"
pdf=$(find "$work" -name labels.pdf | head -1)
printed=no
if [ -n "$pdf" ] && head -c 5 "$pdf" | grep -q '%PDF-'; then
  printed=yes
  if command -v pdftotext >/dev/null; then
    pdftotext -layout "$pdf" - | grep -q "Order #" || printed=no
  fi
fi
echo "label page printed into the PDF: $printed"
first_ok=no
[ "$done_rows" -ge 2 ] && [ "$after" -eq $((before - 2)) ] && [ "$assigned" -eq 1 ] \
  && [ "$label" = "Label Printer (PDF)" ] && [ "$fingerprint" = 1 ] && [ "$printed" = yes ] \
  && first_ok=yes

# Two screens in step: a second monitor on the same database ("Follow other screens" is on
# in the demo) drops the order that keypad 1 marks done on the first, at its next poll. It
# says so in its order trace ("order N left at T"), read without a screenshot. The second
# monitor is till 2 where the machine lets a process take another host name; else it is a
# second screen of till 1.
"$bin/vela-demo" simulate --db "$db" --count 3 --interval 0 --seed 11 >/dev/null
cat >"$work/follow.sh" <<'FOLLOW'
#!/usr/bin/env bash
set -euo pipefail
bin=$1 db=$2 helpers=$3 log=$4
waiting() { sqlite3 "$db" "SELECT group_concat(InvoiceNum) FROM Invoices WHERE Prepared = 0 ORDER BY InvoiceNum"; }
source "$helpers"
start_monitor "$bin/vela-kitchen"
first_win=$monitor_win first_pid=$monitor_pid
if unshare --uts --user --map-root-user true 2>/dev/null; then
  # The X server's cookie is filed under this host's name: a copy for any host name.
  touch "$log.xauth"
  xauth nlist "$DISPLAY" | sed -e 's/^..../ffff/' | xauth -f "$log.xauth" nmerge -
  XAUTHORITY=$log.xauth XDG_DATA_HOME=$XDG_DATA_HOME/second VELA_TRACE_ORDERS=1 \
    unshare --uts --user --map-root-user sh -c 'hostname TILL2 && exec "$0"' "$bin/vela-kitchen" 2>"$log" &
  echo "second monitor: till 2"
else
  XDG_DATA_HOME=$XDG_DATA_HOME/second VELA_TRACE_ORDERS=1 "$bin/vela-kitchen" 2>"$log" &
  echo "second monitor: till 1 again (no other host name here)"
fi
second_pid=$!
second_win=
for _ in $(seq 1 300); do
  second_win=$(xdotool search --name "Vela Kitchen Monitor" 2>/dev/null | grep -vx "$first_win" | head -1) || true
  [ -n "$second_win" ] && grep -q " drawn at " "$log" && break
  sleep 0.1
done
[ -n "$second_win" ] || echo "the second monitor showed no window"
before=$(waiting)
done_num=
for _ in 1 2 3 4 5 6; do
  focus_window "$first_win" # the second monitor's window came up over it
  xdotool key KP_1
  for _ in $(seq 1 50); do
    for n in ${before//,/ }; do
      if [ "$(sqlite3 "$db" "SELECT Prepared FROM Invoices WHERE InvoiceNum = $n")" = 1 ]; then
        done_num=$n
        break 3
      fi
    done
    sleep 0.1
  done
done
if [ -z "$done_num" ]; then
  echo "keypad 1 on the first monitor marked no order done"
else
  echo "order $done_num marked done on the first monitor"
  grep -q "^order $done_num drawn at " "$log" || echo "the second monitor never showed order $done_num"
  # The demo polls every 5 s; a change seen between polls brings one sooner.
  for _ in $(seq 1 100); do
    grep -q "^order $done_num left at " "$log" && break
    sleep 0.1
  done
fi
kill "$second_pid" 2>/dev/null || true
wait "$second_pid" 2>/dev/null || true
monitor_win=$first_win monitor_pid=$first_pid
close_monitor
echo "$done_num" >"$log.done"
FOLLOW
chmod +x "$work/follow.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/follow.sh" "$bin" "$db" "$helpers" "$work/second.log"
followed=no
done_num=$(cat "$work/second.log.done" 2>/dev/null || true)
if [ -n "$done_num" ] && grep -q "^order $done_num drawn at " "$work/second.log" \
  && grep -q "^order $done_num left at " "$work/second.log"; then
  followed=yes
fi
echo "the second monitor let go of the order done on the first: $followed"
[ "$followed" = yes ] || { echo "the second monitor said:"; tail -20 "$work/second.log"; }

# Stations: one computer drives two screens, the grill station (--till 2) and the expo
# (--till 9), each with its own registry store and bump journal. An order with a burger
# (grill) and fries (fryer): keypad 1 on the grill records the grill's part, the order stays
# waiting for the fryer, and the expo shows the grill's tick (its order trace names the
# stations' progress as it draws it).
"$bin/vela-demo" stations --db "$db" >/dev/null
sqlite3 "$db" "UPDATE Invoices SET Prepared = 1 WHERE Prepared = 0" # only the new order waits
now="strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime')"
station_order=$(sqlite3 "$db" "INSERT INTO Invoices (OrderNum, Prepared, ShiftNum, Cashier, [Date], Status)
  VALUES (900, 0, (SELECT MAX(ShiftNum) FROM Tillpost WHERE TillID = 1), '2', $now, 0);
  SELECT last_insert_rowid();")
sqlite3 "$db" "INSERT INTO LineItem (InvoiceNum, LineNum, Code, Quantity, [Size], ItemDesc, [Date], Tag, Price) VALUES
  ($station_order, 1, 'BCLS', 1, '', 'Classic Burger', $now, '', 8.5),
  ($station_order, 2, 'FRIES', 1, '', 'Side of Fries', $now, '', 3)"
galley='HKEY_LOCAL_MACHINE\SOFTWARE\MOX\Galley'
for screen in "grill 1 0" "expo 0 1"; do
  read -r name station expo <<<"$screen"
  cp -r "$VELA_REGISTRY_DIR" "$work/$name-registry"
  mkdir -p "$work/$name-data"
  for option in "StationMode $station" "ExpoMode $expo" "ExpoOnlyWhenReady 0" "FollowOtherScreens 1" "InstantOrders 1"; do
    # shellcheck disable=SC2086 # NAME VALUE
    VELA_REGISTRY_DIR=$work/$name-registry "$bin/vela-reg" set "$galley" $option --bool
  done
done
cat >"$work/stations.sh" <<'STATIONS'
#!/usr/bin/env bash
set -euo pipefail
bin=$1 db=$2 helpers=$3 work=$4 order=$5
source "$helpers"
screen() { # NAME TILL: that screen's monitor, traced
  start_screen "$work/$1.log" env VELA_REGISTRY_DIR="$work/$1-registry" XDG_DATA_HOME="$work/$1-data" \
    VELA_TRACE_ORDERS=1 "$bin/vela-kitchen" --till "$2"
}
screen expo 9
expo_pid=$screen_pid
screen grill 2
grill_pid=$screen_pid grill_win=$screen_win
for _ in $(seq 1 100); do
  grep -q "^order $order drawn at " "$work/grill.log" && break
  sleep 0.1
done
grep -q "^order $order drawn at " "$work/grill.log" || echo "the grill never showed order $order"
focus_window "$grill_win"
xdotool key Num_Lock
grill_done() { sqlite3 "$db" "SELECT COUNT(*) FROM KitchenStationDone WHERE InvoiceNum = $order AND StationTill = 2 AND LineItemID = 0 AND Undone = 0"; }
for _ in 1 2 3; do
  xdotool key KP_1
  for _ in $(seq 1 30); do
    [ "$(grill_done)" = 1 ] && break 2
    sleep 0.1
  done
done
[ "$(grill_done)" = 1 ] || echo "keypad 1 on the grill recorded no part of order $order"
# The expo polls every 5 s; a change seen between polls brings the tick sooner.
for _ in $(seq 1 120); do
  grep -q "^order $order stations GRILL ✓ " "$work/expo.log" && break
  sleep 0.1
done
monitor_pid=$grill_pid monitor_win=$grill_win
close_monitor || true
kill "$expo_pid" 2>/dev/null || true
wait "$expo_pid" 2>/dev/null || true
STATIONS
chmod +x "$work/stations.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/stations.sh" "$bin" "$db" "$helpers" "$work" "$station_order"
grill_rows=$(sqlite3 "$db" "SELECT COUNT(*) FROM KitchenStationDone WHERE InvoiceNum = $station_order AND StationTill = 2 AND LineItemID = 0")
fryer_rows=$(sqlite3 "$db" "SELECT COUNT(*) FROM KitchenStationDone WHERE InvoiceNum = $station_order AND StationTill = 3")
prepared=$(sqlite3 "$db" "SELECT Prepared FROM Invoices WHERE InvoiceNum = $station_order")
echo "order $station_order: grill's part done: $grill_rows, fryer's: $fryer_rows, prepared: $prepared"
expo_before=$(grep -c "^order $station_order stations GRILL …, FRYER …$" "$work/expo.log" || true)
expo_tick=$(grep -m1 "^order $station_order stations GRILL ✓ [0-9][0-9]:[0-9][0-9], FRYER …$" "$work/expo.log" || true)
echo "the expo showed: ${expo_tick:-no tick for the grill}"
stations_ok=no
[ "$grill_rows" = 1 ] && [ "$fryer_rows" = 0 ] && [ "$prepared" = 0 ] && [ "$expo_before" -ge 1 ] \
  && [ -n "$expo_tick" ] && stations_ok=yes
if [ "$stations_ok" != yes ]; then
  echo "the grill said:"; tail -10 "$work/grill.log"
  echo "the expo said:"; tail -10 "$work/expo.log"
fi
echo "station and expo: $stations_ok"
[ "$first_ok" = yes ] && [ "$followed" = yes ] && [ "$stations_ok" = yes ]
