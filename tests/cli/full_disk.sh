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

# A damaged preferences file on a disk with no room for its copy: it is not written over (the game
# plays on, and the reminder's set-up, which saves the preferences, is refused with a line).
mkdir -p "$work/damaged"
{ printf '# vantorel preferences\ni\tbullet1\t1\n'; head -c 300 /dev/zero | tr '\0' '\234'; } >"$work/damaged/prefs.txt"
cp "$work/damaged/prefs.txt" "$work/damaged-before.txt"
LD_PRELOAD="$shim" VANTOREL_FULL_DISK_FOR=prefs.txt.damaged VANTOREL_DATA_DIR="$work/damaged" \
  "$game" --headless --frames 120 --seed 1 --verbose 2>"$work/log.txt" >/dev/null || { cat "$work/log.txt"; exit 1; }
cmp -s "$work/damaged-before.txt" "$work/damaged/prefs.txt" ||
  { echo "the damaged preferences were written over without a copy"; cat "$work/log.txt"; exit 1; }
grep -q 'could not be kept aside' "$work/log.txt" || { echo "no line says the copy failed"; exit 1; }
if ls "$work/damaged" | grep -q damaged-; then echo "a copy cut short was left: $(ls "$work/damaged")"; exit 1; fi
echo "the damaged preferences survived the full disk"
