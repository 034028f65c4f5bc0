#!/usr/bin/env bash
# A windowed game asked to quit (SIGTERM, as a desktop session's logout sends) closes and exits 0:
# in the sanitizer build that also means the leak checker found nothing of ours at exit.
set -uo pipefail
game="$1"
. "$(dirname "$0")/windowed_setup.sh"
cat >"$work/play.sh" <<'PLAY'
"$1" >"$2/out.txt" 2>&1 &
pid=$!
sleep 4
kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo "the game ended by itself: $?"; exit 3; }
kill -TERM "$pid"
wait "$pid"
PLAY
timeout 240 env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy bash "$(dirname "$0")/own_x_server.sh" bash "$work/play.sh" "$game" "$work"
status=$?
if [ "$status" != 0 ]; then
  echo "the window's run exited $status"
  grep -v -e '^Scores' -e '^Stars' -e 'Game over' -e 'File saved' -e 'Star collected' "$work/out.txt" | tail -40
  exit 1
fi
echo "quit cleanly"
