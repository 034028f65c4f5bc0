#!/usr/bin/env bash
# The program opens the menu; --scene 1 opens a battle at once; the pilot taps its way from the
# menu into a battle and, with --rounds, from one game over into the next battle.
set -euo pipefail
game="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export VANTOREL_DATA_DIR="$data/data" VANTOREL_CACHE_DIR="$data/cache"
field() { sed -E "s/(^|.* )$1=([^ ]*).*/\2/"; }

# 200 frames are not enough to tap Play and wait out the loading panel: still in the menu.
menu=$("$game" --headless --autoplay --frames 200 --seed 3)
echo "menu:   $menu"
[ "$(echo "$menu" | field launched)" = 0 ] || { echo "a battle ran inside the menu's time"; exit 1; }
direct=$("$game" --headless --autoplay --scene 1 --frames 600 --seed 3)
echo "direct: $direct"
[ "$(echo "$direct" | field launched)" -gt 0 ] || { echo "--scene 1 did not open a battle"; exit 1; }
via=$("$game" --headless --autoplay --frames 900 --seed 3)
echo "via:    $via"
[ "$(echo "$via" | field launched)" -gt 0 ] || { echo "the pilot never got past the menu"; exit 1; }

# Two battles: the second starts from the first one's score panel.
log="$data/rounds.log"
line=$("$game" --headless --autoplay --rounds 2 --seconds 3000 --seed 1 --verbose 2>"$log")
echo "rounds: $line"
case "$line" in *game_over=yes*saved=yes*) ;; *) echo "the second battle did not end"; exit 1 ;; esac
# A plane hit again under its score panel says "Game over screen" again; each game over saves once.
[ "$(grep -c '^Scores: ' "$log")" = 2 ] || { echo "expected two game overs"; exit 1; }

for bad in 2 -1 x ""; do
  if "$game" --headless --scene "$bad" --frames 1 2>/dev/null; then
    echo "--scene '$bad' was accepted"; exit 1
  fi
done
status=0
"$game" --headless --autoplay --rounds 0 --frames 1 2>/dev/null || status=$?
[ "$status" = 2 ] || { echo "--rounds 0 must fail with status 2, got $status"; exit 1; }

# A tap by name opens the high scores: their star label starts and, with no save, says so too.
rm -rf "$data/data"
taps=$("$game" --headless --frames 40 --tap btnScores@20 --verbose 2>&1 | grep -c "Could not load stars")
[ "$taps" = 2 ] || { echo "--tap did not open the high scores ($taps star labels started)"; exit 1; }
status=0
"$game" --headless --frames 1 --tap btnScores 2>/dev/null || status=$?
[ "$status" = 2 ] || { echo "--tap without a frame must fail with status 2, got $status"; exit 1; }
