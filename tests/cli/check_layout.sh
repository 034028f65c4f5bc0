#!/usr/bin/env bash
# vantorel --check-layout: no problem in any scene, panel or state at any of its screen sizes, a
# last line that says so, exit status 0; and the player's own saves and preferences untouched
# (the check plays with a folder of its own).
set -euo pipefail
game="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export VANTOREL_DATA_DIR="$data/data" VANTOREL_CACHE_DIR="$data/cache"
mkdir -p "$VANTOREL_DATA_DIR"
status=0
out=$("$game" --check-layout --verbose 2>"$data/states") || status=$?
echo "$out"
# It looked at every kind of state, not at an empty scene.
for state in "menu" "shop showing type 4" "shop message after buying an owned type" \
    "shop right after a purchase" "shop message after OK on a type not owned" "plane chooser showing model 9" "chest ready" "chest reward" \
    "chest locked" "high scores" "leave the game" "loading" "pause" "game over with a new best" \
    "game over without a trophy" "battle with Canvas/panelScore shown" "engine showcase" \
    "watching a run from the score panel at 1x" "watching a run from the score panel at 2x" \
    "watching a run from the score panel at 4x" "the end of a run watched from the score panel" \
    "watching a run from a link at 1x" "the end of a run watched from a link"; do
  grep -q "^checked: $state" "$data/states" || { echo "the check never looked at: $state"; exit 1; }
done
[ "$(echo "$out" | tail -n 1)" = "layout: 0 problems" ] || { echo "the layout has problems"; exit 1; }
[ "$status" = 0 ] || { echo "exit status $status for no problems"; exit 1; }
[ -z "$(ls -A "$VANTOREL_DATA_DIR")" ] || { echo "the check wrote into the player's data folder"; exit 1; }
