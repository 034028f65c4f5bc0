#!/usr/bin/env bash
# A damaged preferences file: the game keeps it beside the new one, says so in one error line
# naming both, and tells the player once on screen (a message over the menu that a clean start
# does not show, and that the next start, on the file written again, does not show either).
set -uo pipefail
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTOREL_CACHE_DIR="$work/cache"
fail() { echo "$1"; exit 1; }
shot() {  # data folder, picture; 30 frames of the menu
  VANTOREL_DATA_DIR="$1" timeout 120 "$game" --screenshot "$2" --frames 30 --seed 3 --verbose 2>&1 >/dev/null
}

shot "$work/clean" "$work/clean.png" >/dev/null || fail "the clean start failed"
mkdir -p "$work/data"
printf '\x9c' >"$work/data/prefs.txt"
log=$(shot "$work/data" "$work/damaged.png") || fail "the damaged start failed"
copies=("$work"/data/prefs.txt.damaged-*)
[ "${#copies[@]}" = 1 ] && [ -f "${copies[0]}" ] || fail "no copy of the damaged file: $(ls "$work/data")"
[ "$(od -An -tx1 "${copies[0]}" | tr -d ' ')" = 9c ] || fail "the copy is not the damaged file"
lines=$(grep -F "$work/data/prefs.txt " <<<"$log" | grep -F "${copies[0]}")
[ "$(grep -c . <<<"$lines")" = 1 ] && [[ "$lines" == "[error] "* ]] ||
  fail "expected one error line naming both files: $log"
cmp -s "$work/clean.png" "$work/damaged.png" && fail "the player was not told"

# Told once: the file was written again, so the next start is a clean one.
log=$(shot "$work/data" "$work/again.png") || fail "the second start failed"
cmp -s "$work/clean.png" "$work/again.png" || fail "the second start differs from a clean one"
[[ "$log" != *damaged* ]] || fail "the second start reported damage again: $log"
[ "$(ls "$work"/data/prefs.txt.damaged-* | wc -l)" = 1 ] || fail "a second copy was made"

# A FIFO where the file should be: refused in one line, and the game does not wait on it.
mkdir -p "$work/fifo"
mkfifo "$work/fifo/prefs.txt"
log=$(shot "$work/fifo" "$work/fifo.png") || fail "the start on a FIFO failed or hung: $log"
[ "$(grep -c 'not a regular file' <<<"$log")" = 1 ] || fail "expected one line refusing the FIFO: $log"
echo "damaged preferences kept and reported"
