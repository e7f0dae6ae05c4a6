#!/usr/bin/env bash
# Checks a built .deb as an installer would: lintian, install, the installed programs on a
# scratch database, the installed monitor's window under Xvfb, nothing written under /usr;
# removes the package again at the end. Needs root (it installs the package).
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
cleanup() {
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

for f in /usr/bin/vela-kitchen /usr/bin/vela-reg /usr/bin/vela-demo \
         /usr/share/vela/NewInvoice.wav /usr/share/applications/vela-kitchen.desktop \
         /usr/lib/systemd/user/vela-kitchen.service; do
  [ -e "$f" ] || { echo "missing after install: $f"; exit 1; }
done
for page in vela-kitchen vela-reg vela-demo; do
  [ -e "/usr/share/man/man1/$page.1.gz" ] || { echo "no manual page for $page"; exit 1; }
done

echo "== installed programs on a scratch database"
db=$work/scratch.db
vela-demo setup --db "$db" --fresh
key='HKEY_LOCAL_MACHINE\Software\Zentrix\Vela'
stored=$(vela-reg get "$key" Msde-ConnectionString)
[ "$stored" = "Provider=SQLite;Data Source=$db" ] || { echo "vela-reg read: $stored"; exit 1; }
vela-demo simulate --db "$db" --count 3 --interval 0 --seed 7 >/dev/null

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
