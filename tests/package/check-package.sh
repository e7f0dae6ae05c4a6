#!/usr/bin/env bash
# Checks a built .deb as an installer would: lintian, install, the installed programs on a
# scratch database, the installed board's pages without a display, the user units, the
# installed monitor's window under Xvfb, nothing written under /usr; removes the package
# again at the end. Needs root (it installs the package).
# Usage: check-package.sh FILE.deb
set -euo pipefail
deb=$(realpath "${1:?usage: check-package.sh FILE.deb}")
here=$(cd "$(dirname "$0")" && pwd)
package=$(dpkg-deb --field "$deb" Package)

echo "== lintian"
lintian_out=$(lintian --tag-display-limit 0 "$deb" 2>&1 || true)
[ -n "$lintian_out" ] && printf '%s\n' "$lintian_out"
if printf '%s\n' "$lintian_out" | grep -q '^E:'; then
  echo "lintian reports errors"
  exit 1
fi
echo "lintian: $(printf '%s\n' "$lintian_out" | grep -c '^E:' || true) errors," \
  "$(printf '%s\n' "$lintian_out" | grep -c '^W:' || true) warnings"
dpkg-deb --field "$deb" Depends
echo "size: $(stat -c %s "$deb") bytes"

echo "== install"
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >/dev/null
work=$(mktemp -d)
board_pid=
cleanup() {
  if [ -n "$board_pid" ]; then
    kill "$board_pid" 2>/dev/null || true
    wait "$board_pid" 2>/dev/null || true
  fi
  apt-get remove -y -qq --purge "$package" >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

marker=$work/installed
touch "$marker"
sleep 1 # files written from now on are newer than the marker
export VELA_REGISTRY_DIR=$work/registry
export HOME=$work/home
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

for f in /usr/bin/vela-kitchen /usr/bin/vela-board /usr/bin/vela-reg /usr/bin/vela-demo \
         /usr/share/vela/NewInvoice.wav /usr/share/applications/vela-kitchen.desktop \
         /usr/lib/systemd/user/vela-kitchen.service /usr/lib/systemd/user/vela-board.service; do
  [ -e "$f" ] || { echo "missing after install: $f"; exit 1; }
done
for page in vela-kitchen vela-board vela-reg vela-demo; do
  [ -e "/usr/share/man/man1/$page.1.gz" ] || { echo "no manual page for $page"; exit 1; }
done

echo "== installed programs on a scratch database"
db=$work/scratch.db
vela-demo setup --db "$db" --fresh
key='HKEY_LOCAL_MACHINE\Software\Zentrix\Vela'
stored=$(vela-reg get "$key" Msde-ConnectionString)
[ "$stored" = "Provider=SQLite;Data Source=$db" ] || { echo "vela-reg read: $stored"; exit 1; }
vela-demo simulate --db "$db" --count 3 --interval 0 --seed 7 >/dev/null

echo "== installed board on the scratch database, without a display"
if ! vela-board --help >"$work/board-help" 2>&1 || ! grep -q -- '--listen' "$work/board-help"; then
  echo "vela-board --help:"
  cat "$work/board-help"
  exit 1
fi
env -u DISPLAY -u WAYLAND_DISPLAY vela-board --port 0 >"$work/board.out" 2>"$work/board.err" &
board_pid=$!
port=
for _ in $(seq 1 200); do # up to 20 s
  port=$(sed -n '1s|^The guest board: http://127\.0\.0\.1:\([0-9]*\)/  (kitchen: /kitchen)$|\1|p' \
    "$work/board.out")
  [ -n "$port" ] || ! kill -0 "$board_pid" 2>/dev/null && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "the installed board gave no address:"
  cat "$work/board.out" "$work/board.err"
  exit 1
fi

# fetch PATH: one GET to the board on loopback; prints the status line, then the body. The
# body is read by its Content-Length: the board keeps the connection open after answering.
fetch() {
  local LC_ALL=C line length=0 body=
  exec 3<>"/dev/tcp/127.0.0.1/$port" || { echo "no connection"; return 0; }
  printf 'GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n' "$1" >&3
  IFS= read -r -t 10 line <&3 || line="no answer within 10 s"
  printf '%s\n' "${line%$'\r'}"
  while IFS= read -r -t 10 line <&3 && [ -n "${line%$'\r'}" ]; do
    case ${line,,} in content-length:*) length=${line//[!0-9]/} ;; esac
  done
  if [ "$length" -gt 0 ]; then
    IFS= read -r -N "$length" -t 10 body <&3 || true
  fi
  exec 3<&-
  printf '%s\n' "$body"
}
# expect_page PATH PATTERN: the answer to PATH is 200 and its body holds PATTERN (grep -E).
expect_page() {
  local answer
  answer=$(fetch "$1" 2>&1)
  if [ "${answer%%$'\n'*}" != "HTTP/1.1 200 OK" ] \
    || ! grep -q -E -- "$2" <<<"${answer#*$'\n'}"; then
    echo "$1 answered, where $2 was expected:"
    printf '%s\n' "${answer:0:2000}"
    cat "$work/board.err"
    exit 1
  fi
}
expect_page / '<h1>Preparing</h1>'
# The three simulated orders are waiting: the installed board reads the database.
expect_page /api/guest '"live":true,.*"preparing":\[[0-9]'
kill "$board_pid"
wait "$board_pid" 2>/dev/null || true
board_pid=
echo "the installed board served / and /api/guest on port $port"

echo "== user units"
if command -v systemd-analyze >/dev/null; then
  # In user mode, as the units are installed; it also looks for their manual pages. A key it
  # cannot parse is only a message ("ignoring"), so any message fails the check.
  said=$(systemd-analyze --user verify /usr/lib/systemd/user/vela-board.service \
    /usr/lib/systemd/user/vela-kitchen.service 2>&1) || said=${said:-"exit code $?"}
  if [ -n "$said" ]; then
    echo "systemd-analyze verify:"
    printf '%s\n' "$said"
    exit 1
  fi
  echo "systemd-analyze verify: the user units are sound"
else
  echo "systemd-analyze is not installed: the user units are not verified"
fi

echo "== installed monitor under Xvfb"
cat >"$work/show.sh" <<'SHOW'
#!/usr/bin/env bash
set -euo pipefail
source "$1"
start_monitor /usr/bin/vela-kitchen
sleep 2 # a poll or two
close_monitor
echo "the installed monitor showed its window and closed"
SHOW
chmod +x "$work/show.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$work/show.sh" "$here/../e2e/xmonitor.sh"

written=$(find /usr -newer "$marker" -not -type d 2>/dev/null | head -n 5)
if [ -n "$written" ]; then
  echo "the installed programs wrote under /usr:"
  printf '%s\n' "$written"
  exit 1
fi
echo "package check passed"
