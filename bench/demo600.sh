# Sourced by the scripts that measure the real monitor (startup.sh, idle.sh): a private
# workspace (registry, runtime and data folders; removed on exit) and a fresh demo database
# of $orders live orders of the last minute with no label printer, at $db.
# Needs: bin (the folder of vela-demo), orders.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VELA_REGISTRY_DIR=$work/registry
export XDG_RUNTIME_DIR=$work/runtime
export XDG_DATA_HOME=$work/data # the bump journal
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
db=$work/demo.db

"$bin/vela-demo" setup --db "$db" --fresh >/dev/null
# No label printer: nothing waits on a printer.
sqlite3 "$db" "UPDATE SysData SET Value = '' WHERE Item = 'PLABEL DEV'"
"$bin/vela-demo" simulate --db "$db" --count "$orders" --interval 0 --seed 1 >/dev/null
# The simulator voids some orders at the till; a voided order is never fetched, and the
# monitor is to hold them all.
sqlite3 "$db" "UPDATE Invoices SET Status = 0 WHERE Status <> 0"
