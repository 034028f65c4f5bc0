#!/usr/bin/env bash
# One game per data folder: while a game plays, a second one on the same folder is refused with
# one line and exit status 1 (a window, or a screenshot, shows the message first); reading the
# save is still allowed. Once the first game is killed with SIGKILL, a new one starts.
set -uo pipefail
game="$1"
work=$(mktemp -d)
first=""
trap '[ -n "$first" ] && kill -9 "$first" 2>/dev/null; rm -rf "$work"' EXIT
export VANTOREL_DATA_DIR="$work/data" VANTOREL_CACHE_DIR="$work/cache"
fail() { echo "$1"; exit 1; }

"$game" --headless --frames 2000000000 >/dev/null 2>&1 &
first=$!
# The lock file names its holder once the lock is taken.
for _ in $(seq 100); do
  [ "$(cat "$work/data/vantorel.lock" 2>/dev/null)" = "$first" ] && break
  sleep 0.1
done
[ "$(cat "$work/data/vantorel.lock" 2>/dev/null)" = "$first" ] || fail "the first game took no lock"

refused() {  # what to run; checks status 1 and one line naming the holder and the folder
  local err status
  err=$(timeout 60 "$@" 2>&1 >/dev/null)
  status=$?
  # Under a display the system's graphics libraries may add lines of their own, and a sanitizer
  # build its table of suppressions used: only the game's own lines count.
  err=$(grep '^vantorel:' <<<"$err")
  [ "$status" = 1 ] || fail "a second game ($*) exited $status instead of 1: $err"
  [ "$(printf '%s\n' "$err" | grep -c .)" = 1 ] || fail "more than one line from the second game: $err"
  [[ "$err" == *"another Vantorel (process $first)"*"$work/data"* ]] ||
    fail "the refusal does not say who holds which folder: $err"
}
refused "$game" --headless --frames 10
refused "$game" --headless --autoplay --seconds 5
refused "$game" --soak --frames 10
# The offscreen window draws what a window would show, and writes it.
refused "$game" --screenshot "$work/refused.png" --frames 5
[ -s "$work/refused.png" ] || fail "the refused screenshot run drew nothing"
if command -v Xvfb >/dev/null; then
  refused env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy bash "$(dirname "$0")/own_x_server.sh" "$game"
fi
# Reading the save changes nothing and takes no lock.
err=$("$game" --print-save 2>&1 >/dev/null)
[[ "$err" != *"another Vantorel"* ]] || fail "--print-save was refused: $err"

kill -9 "$first"
wait "$first" 2>/dev/null
first=""
out=$(timeout 60 "$game" --headless --frames 10 2>&1) || fail "after the kill a new game did not start: $out"

# A folder the lock cannot be made in does not stop the game: it says so and plays on.
touch "$work/afile"
err=$(VANTOREL_DATA_DIR="$work/afile" timeout 60 "$game" --headless --frames 10 2>&1 >/dev/null) ||
  fail "a data folder without a lock stopped the game: $err"
[[ "$err" == *"Cannot make sure this is the only game on its data folder"* ]] ||
  fail "no line says the lock could not be taken: $err"
echo "one game per data folder"
