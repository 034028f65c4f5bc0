#!/usr/bin/env bash
# A verify (and a headless replay) plays in a folder of its own: it reads, writes and locks
# nothing in the data folder. Any number run at once, beside a game that holds the folder, and
# the exit status says only whether the run reproduces (0, 1) or the file is refused (2), with no
# word or window about the game that holds the folder.
set -uo pipefail
game="$1"
work=$(mktemp -d)
first=""
trap '[ -n "$first" ] && kill -9 "$first" 2>/dev/null; rm -rf "$work"' EXIT
export VANTOREL_CACHE_DIR="$work/cache"
fail() { echo "FAIL: $1"; exit 1; }

VANTOREL_DATA_DIR="$work/recording" "$game" --headless --autoplay --seconds 1200 --seed 3 \
  --record "$work/run.vrun" >/dev/null || fail "the run was not recorded"
[ -s "$work/run.vrun" ] || fail "the run was not recorded"
: >"$work/empty.vrun"

# A verify on a folder that is not there leaves it not there.
VANTOREL_DATA_DIR="$work/none" "$game" --verify "$work/run.vrun" >/dev/null 2>&1 ||
  fail "the run did not verify"
[ ! -e "$work/none" ] || fail "a verify made the data folder: $(ls -A "$work/none")"

export VANTOREL_DATA_DIR="$work/data"
"$game" --headless --frames 2000000000 >/dev/null 2>&1 &
first=$!
for _ in $(seq 100); do
  [ "$(cat "$work/data/vantorel.lock" 2>/dev/null)" = "$first" ] && break
  sleep 0.1
done
[ "$(cat "$work/data/vantorel.lock" 2>/dev/null)" = "$first" ] || fail "the first game took no lock"
# The game writes its preferences and reminders as it starts: what it holds is taken once that is
# done and the folder stands still.
snapshot() { (cd "$work/data" && find . -printf '%p %s %T@\n' | sort); }
before=$(snapshot)
for _ in $(seq 50); do
  sleep 0.2
  now=$(snapshot)
  [ "$now" = "$before" ] && break
  before=$now
done

# Four verifies and a headless replay of the good run, all at once.
pids=()
for i in 1 2 3 4; do
  "$game" --verify "$work/run.vrun" >"$work/out$i" 2>&1 &
  pids+=($!)
done
"$game" --replay "$work/run.vrun" --headless >"$work/out5" 2>&1 &
pids+=($!)
statuses=""
for i in 1 2 3 4 5; do
  wait "${pids[i - 1]}"
  statuses+=" $?"
done
echo "four verifies and a replay at once, beside a game:$statuses"
[ "$statuses" = " 0 0 0 0 0" ] || fail "not all reproduced: $(cat "$work"/out?)"

# A refused file is refused, whoever holds the folder: exit 2 and its one line, headless or with a
# display to show a window on.
refused() {
  local err status
  err=$(timeout 60 "$@" 2>&1 >/dev/null)
  status=$?
  err=$(grep '^vantorel:' <<<"$err")
  echo "$*: $status, $err"
  [ "$status" = 2 ] || fail "an empty run file ($*) exited $status instead of 2"
  [ "$(printf '%s\n' "$err" | grep -c .)" = 1 ] || fail "more than one line: $err"
  [[ "$err" == *"not a Vantorel run"* ]] || fail "the line does not say why: $err"
}
refused "$game" --verify "$work/empty.vrun"
refused "$game" --replay "$work/empty.vrun" --headless
if command -v Xvfb >/dev/null; then
  refused env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy bash "$(dirname "$0")/own_x_server.sh" \
    "$game" --verify "$work/empty.vrun"
fi

after=$(snapshot)
[ "$before" = "$after" ] || fail "the data folder changed: $(diff <(echo "$before") <(echo "$after"))"
kill -0 "$first" 2>/dev/null || fail "the game holding the folder stopped"
echo "verifies stand alone"
