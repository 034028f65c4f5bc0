#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb picks a free display itself (-displayfd), so
# several of these started at once never share one, as `xvfb-run -a` can.
# -noreset: an X server with no client left starts over, and refuses the connections that come
# meanwhile; the game looks for a display, lets it go and opens its window a moment later.
# Usage: own_x_server.sh COMMAND [ARGS...]; exits with the command's status.
set -uo pipefail
work=$(mktemp -d)
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 125; }
DISPLAY=":$(head -n1 "$work/display")" "$@"
