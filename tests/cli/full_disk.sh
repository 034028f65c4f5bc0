#!/usr/bin/env bash
# The disk fills up while the game over is saved: the game says so in an error line naming the
# cause, goes on to its summary, and the previous save is still there, whole and unchanged, with
# nothing left beside it.
set -euo pipefail
game="$1"
shim="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTOREL_DATA_DIR="$work/data" VANTOREL_CACHE_DIR="$work/cache"
"$game" --headless --autoplay --seconds 1200 --seed 1 >/dev/null
cp "$work/data/thescores.fun" "$work/before.fun"

line=$(LD_PRELOAD="$shim" VANTOREL_FULL_DISK_FOR=thescores.fun.new \
  "$game" --headless --autoplay --seconds 1200 --seed 8 --verbose 2>"$work/log.txt")
echo "$line"
grep -F '[error]' "$work/log.txt" || true
case "$line" in *game_over=yes*saved=no*) ;; *) echo "expected a game over whose save failed"; exit 1 ;; esac
grep -q '^\[error\].*No space left on device' "$work/log.txt" || { echo "no error line names the full disk"; exit 1; }
cmp "$work/before.fun" "$work/data/thescores.fun" || { echo "the previous save changed"; exit 1; }
[ "$(ls "$work/data" | grep -c thescores)" = 1 ] || { echo "files left beside the save: $(ls "$work/data")"; exit 1; }
echo "the previous save survived the full disk"
