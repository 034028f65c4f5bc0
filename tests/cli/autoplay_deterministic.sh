#!/usr/bin/env bash
# Two headless autoplay runs with one seed print the same summary (frame costs aside).
set -euo pipefail
game="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export VANTOREL_DATA_DIR="$data/a" VANTOREL_CACHE_DIR="$data/cache"
run() { "$game" --headless --autoplay --seconds 90 --seed "$1" | sed -E 's/ mean_frame_ms=.*//'; }
a=$(run 11)
export VANTOREL_DATA_DIR="$data/b"
b=$(run 11)
echo "first:  $a"
echo "second: $b"
[ "$a" = "$b" ] || { echo "runs with the same seed differ"; exit 1; }
case "$a" in score=*launched=*) ;; *) echo "no summary line"; exit 1 ;; esac
# Another seed plays another battle.
export VANTOREL_DATA_DIR="$data/c"
c=$(run 12)
echo "other:  $c"
[ "$a" != "$c" ] || { echo "two seeds gave the same battle"; exit 1; }
