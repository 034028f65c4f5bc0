#!/usr/bin/env bash
# --daily and --board against a real board (vantorel-board on SQLite, started here): the pilot's
# daily run lands on today's board, which takes only a run on the day's seed; a run played while
# the board cannot be reached waits in the data folder and goes at the next start, once; any
# other run goes to the all-time board; --board off forgets the board.
set -euo pipefail
game="$1"
server="$2"
work=$(mktemp -d)
board_pid=""
trap '[ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null; rm -rf "$work"' EXIT
# A sanitizer build replays slowly: the board gives each replay time enough.
"$server" --port 0 --database "$work/board.sqlite" --workers 2 --verify-seconds 300 \
  >"$work/board.log" 2>&1 &
board_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's|^Board serving on http://127.0.0.1:\([0-9]*\)/$|\1|p' "$work/board.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/board.log"; echo "the board did not start"; exit 1; }
board="http://127.0.0.1:$port/"
today=$(date -u +%F)
daily() { curl -sf "${board}board/api/boards/daily/$today"; }
alltime() { curl -sf "${board}board/api/boards/all-time"; }
count() { grep -o "\"name\":\"$1\"" | wc -l; }

# A player's data folder with a name chosen on the board panel.
player() {
  mkdir -p "$work/$1"
  printf '# vantorel preferences\ns\tboardName\t%s\n' "$1" >"$work/$1/prefs.txt"
}
play() {
  local who="$1"
  shift
  VANTOREL_DATA_DIR="$work/$who" VANTOREL_CACHE_DIR="$work/cache" "$game" --headless --autoplay \
    --seconds 1200 "$@"
}

player Ace
play Ace --daily --board "$board" --seed 5 >"$work/ace.out" 2>"$work/ace.err"
cat "$work/ace.out"
grep -q "game_over=yes" "$work/ace.out" || { echo "the pilot's daily run did not end"; exit 1; }
[ "$(daily | count Ace)" = 1 ] || {
  daily; cat "$work/ace.err" "$work/board.log"; echo "the daily run is not on today's board once"; exit 1; }
grep -q "boardAddress" "$work/Ace/prefs.txt" || { echo "--board was not remembered"; exit 1; }

# Offline: nobody listens on this port. The run waits, and the next start sends it.
player Bee
dead=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
play Bee --daily --scene 0 --board "http://127.0.0.1:$dead/" >/dev/null 2>"$work/bee.err"
grep -q "wait for the next start" "$work/bee.err" || { cat "$work/bee.err"; echo "no word of the waiting run"; exit 1; }
[ -s "$work/Bee/boardqueue.bin" ] || { echo "the waiting run is not kept in the data folder"; exit 1; }
[ "$(daily | count Bee)" = 0 ]
VANTOREL_DATA_DIR="$work/Bee" VANTOREL_CACHE_DIR="$work/cache" "$game" --headless --frames 5 \
  --board "$board" >/dev/null
[ "$(daily | count Bee)" = 1 ] || { daily; echo "the waiting run did not go at the next start"; exit 1; }
# Sent once: the queue is empty, and another start sends nothing more.
VANTOREL_DATA_DIR="$work/Bee" VANTOREL_CACHE_DIR="$work/cache" "$game" --headless --frames 5 >/dev/null
[ "$(daily | count Bee)" = 1 ] || { echo "the run was ranked twice"; exit 1; }

# Not a daily: the all-time board. Then the board is forgotten and nothing more is sent.
player Cee
play Cee --board "$board" --seed 7 >/dev/null
[ "$(alltime | count Cee)" = 1 ] || { alltime; echo "a run on another seed is not on the all-time board"; exit 1; }
[ "$(daily | count Cee)" = 0 ]
play Cee --board off --seed 8 >/dev/null
grep -q "boardAddress" "$work/Cee/prefs.txt" && { echo "--board off did not forget the board"; exit 1; }
[ "$(alltime | count Cee)" = 1 ] || { echo "a run went to a forgotten board"; exit 1; }
echo "board: daily, waiting, all-time and forgotten runs as expected"
