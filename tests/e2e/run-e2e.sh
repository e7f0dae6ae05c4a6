#!/usr/bin/env bash
# End to end: the real monitor in a real X window (Xvfb) on a demo database, orders from the
# till simulator, real keypad key presses; then the database must show the order done.
# Usage: run-e2e.sh BIN_DIR
set -euo pipefail
bin=$1
helpers=$(cd "$(dirname "$0")" && pwd)/xmonitor.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELA_REGISTRY_DIR=$work/registry
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
db=$work/demo.db

"$bin/vela-demo" setup --db "$db" --fresh >/dev/null
# No label printer: marking done must not wait for a question.
sqlite3 "$db" "UPDATE SysData SET Value = '' WHERE Item = 'PLABEL DEV'"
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
pdf=$(find "$work" -name labels.pdf | head -1)
printed=no
if [ -n "$pdf" ] && head -c 5 "$pdf" | grep -q '%PDF-'; then
  printed=yes
  if command -v pdftotext >/dev/null; then
    pdftotext -layout "$pdf" - | grep -q "Order #" || printed=no
  fi
fi
echo "label page printed into the PDF: $printed"
[ "$done_rows" -ge 2 ] && [ "$after" -eq $((before - 2)) ] && [ "$assigned" -eq 1 ] \
  && [ "$label" = "Label Printer (PDF)" ] && [ "$printed" = yes ]
