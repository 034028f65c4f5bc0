#!/usr/bin/env bash
# A run that ends before its time goes through game over and leaves a save that --print-save reads;
# a damaged save is reported as such, with a failing exit status.
set -euo pipefail
game="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export VANTOREL_DATA_DIR="$data/data" VANTOREL_CACHE_DIR="$data/cache"
# The pilot is no ace: within twenty minutes of game time the waves and bosses wear it down.
line=$("$game" --headless --seconds 1200 --seed 1 --autoplay)
echo "$line"
case "$line" in *game_over=yes*saved=yes*) ;; *) echo "expected a game over with a save"; exit 1 ;; esac
# A first game's save holds the run's stars and its score in first place: the summary must say
# the same, not what the counters read some frames after the game over.
saved=$("$game" --print-save 2>/dev/null)
echo "$saved"
score=$(sed -E 's/.*score=([0-9]+).*/\1/' <<<"$line")
stars=$(sed -E 's/.*stars=([0-9]+).*/\1/' <<<"$line")
grep -qx "stars: $stars" <<<"$saved" || { echo "the summary's stars are not the saved ones"; exit 1; }
grep -q "^scores: $score " <<<"$saved" || { echo "the summary's score is not the saved one"; exit 1; }
printf 'not a save' > "$data/broken.fun"
if "$game" --print-save "$data/broken.fun"; then echo "a damaged save must fail"; exit 1; fi
if "$game" --print-save "$data/missing.fun"; then echo "a missing save must fail"; exit 1; fi
