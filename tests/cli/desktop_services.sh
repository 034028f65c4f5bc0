#!/usr/bin/env bash
# Runs the desktop services' tests against the real things: dunst as the notification server, on
# an X server of its own (Xvfb) and a private session bus from dbus-run-session, so nothing of the
# user's desktop is touched; xclip reads the clipboard. First on a bus with no notification server
# at all, then with dunst, whose record of every notification it shows the tests read.
set -euo pipefail
tests="$1"
for program in Xvfb dbus-run-session dbus-send dunst dunstctl xclip; do
  command -v "$program" >/dev/null || { echo "$program is missing: scripts/setup-deps installs it"; exit 1; }
done
work=$(mktemp -d)
# Under the sanitizers the X window's GL driver keeps a block that only a whole stack shows to be
# the driver's (tools/sanitizers/lsan.supp).
export ASAN_OPTIONS="fast_unwind_on_malloc=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A session bus that starts no service on demand: the only notification server on it is the one
# started here.
cat >"$work/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
bus() { dbus-run-session --config-file="$work/bus.conf" -- "$@"; }

VANTOREL_TEST_NOTIFICATIONS=none bus "$tests" --gtest_filter='*NoServer*'

# An X server on a free display number, which it writes down once it is ready.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 640x480x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# dunst records each notification it shows, one line: id, app, summary, body, icon path.
cat >"$work/record" <<'SCRIPT'
#!/bin/sh
printf '%s\t%s\t%s\t%s\t%s\n' "$DUNST_ID" "$1" "$2" "$3" "$DUNST_ICON_PATH" >>"$DUNST_RECORD"
SCRIPT
chmod +x "$work/record"
cat >"$work/dunstrc" <<CONF
[global]
  timeout = 0
  # Each reminder on its own, as most servers show them (dunst would fold a repeat into the first).
  stack_duplicates = false
[record]
  summary = "*"
  script = $work/record
CONF
export DUNST_RECORD="$work/shown" VANTOREL_TEST_NOTIFICATIONS=dunst
: >"$DUNST_RECORD"
status=0
bus sh -c '
  dunst -config "$1" >"$2/dunst.log" 2>&1 &
  dunst=$!
  # The tests begin once dunst owns its name on the bus.
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.Notifications 2>/dev/null | grep -q "boolean true" && break
    sleep 0.05
  done
  "$3" --gtest_filter="-*NoServer*"; status=$?
  kill $dunst
  exit $status' sh "$work/dunstrc" "$work" "$tests" || status=$?
if grep -q "No icon found" "$work/dunst.log"; then
  echo "dunst could not load the reminder's icon:"; cat "$work/dunst.log"; status=1
fi
exit $status
