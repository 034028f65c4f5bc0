#!/usr/bin/env bash
# What the command line refuses, and how: every bad value exits 2 with a line naming the option,
# before any frame runs; a windowed start with no display to show it exits 1 with one line that
# points at --headless and --screenshot.
set -uo pipefail
game="$1"
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
export VANTOREL_DATA_DIR="$work/data" VANTOREL_CACHE_DIR="$work/cache"
mkdir -p "$work/readonly" && chmod a-w "$work/readonly"
touch "$work/afile"
failures=0

# expected status | what stderr must hold | environment and arguments
cases=(
  "2|--frames: \"-5\"|--headless --frames -5"
  "2|--frames: \"\"|--headless --frames ''"
  "2|--frames: \"99999999999999999999999\"|--headless --frames 99999999999999999999999"
  "2|--frames: \"12x\"|--headless --frames 12x"
  "2|--frames: \"+3\"|--headless --frames +3"
  "2|--seed: \"\"|--headless --seed ''"
  "2|--seed: \"-1\"|--headless --seed -1"
  "2|--seed: \"18446744073709551616\"|--headless --seed 18446744073709551616"
  "2|--seconds: \"inf\"|--headless --autoplay --seconds inf"
  "2|--seconds: \"nan\"|--headless --autoplay --seconds nan"
  "2|--seconds: \"1e300\"|--headless --autoplay --seconds 1e300"
  "2|--seconds: \"-5\"|--headless --autoplay --seconds -5"
  "2|--seconds: \"\"|--headless --autoplay --seconds ''"
  "2|--window: \"4294967386x500\"|--headless --window 4294967386x500"
  "2|--window: \"540x\"|--headless --window 540x"
  "2|--window: \"80x960\"|--headless --window 80x960"
  "2|--frames needs a value|--headless --frames"
  "2|--tap needs a value|--headless --frames 5 --tap"
  "2|--scene: \"2\"|--headless --scene 2"
  "2|--rounds: \"0\"|--headless --autoplay --rounds 0"
  "2|--rounds: \"1001\"|--headless --autoplay --rounds 1001"
  "2|--tap: \"@600\"|--headless --tap @600"
  "2|--tap: \"btnPause@-1\"|--headless --tap btnPause@-1"
  "2|--verify: \"\"|--verify ''"
  "2|--headless takes no value|--frames 3 --headless=1"
  "2|unknown option --fast|--fast"
  "2|unknown option stray|--headless stray"
  # The first bad value on the line is the one named.
  "2|--seed: \"x\"|--headless --seed x --frames y"
  "0||--headless --frames=3 --seed=7"
  "0||--help"
  "2|--screenshot: \"\"|--screenshot ''"
  "2|cannot write the screenshot $work/missing/shot.png|--screenshot $work/missing/shot.png --frames 5"
  "2|cannot write the screenshot $work/afile/shot.png|--screenshot $work/afile/shot.png --frames 5"
  "2|cannot write the screenshot $work|--screenshot $work --frames 5"
  "0||--headless --frames 0"
  "0||--headless --frames 3 --seed 18446744073709551615"
  "0||--headless --autoplay --seconds 0.5"
  # A window with nothing to show it on, asked for in the ways a player meets.
  "1|SDL would use its \"dummy\" video driver|SDL_VIDEODRIVER=dummy"
  "1|SDL would use its \"offscreen\" video driver|SDL_VIDEODRIVER=offscreen --demo"
  "1|SDL video does not start|SDL_VIDEODRIVER=nosuchdriver"
  "1|no display to open a window on|-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=$work"
)
# A display that is there but cannot hold the window asked for.
if command -v Xvfb >/dev/null; then
  cases+=("1|cannot open a window (|-u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy bash $(dirname "$0")/own_x_server.sh $game --window 100000x100000")
fi
if [ "$(id -u)" -ne 0 ]; then
  cases+=("2|cannot write the screenshot $work/readonly/shot.png|--screenshot $work/readonly/shot.png --frames 5")
fi

for c in "${cases[@]}"; do
  IFS='|' read -r status fragment command <<<"$c"
  eval "set -- $command"
  envs=()
  while [ $# -gt 0 ] && { [[ "$1" == *=* ]] || [ "$1" = -u ]; }; do
    if [ "$1" = -u ]; then envs+=("-u" "$2"); shift; else envs+=("$1"); fi
    shift
  done
  program=("$game")
  [ "${1:-}" = bash ] && program=()
  err=$(timeout 60 env "${envs[@]}" "${program[@]}" "$@" 2>&1 >/dev/null)
  got=$?
  # A sanitizer build adds its table of the suppressions used, and the display libraries under
  # xvfb-run a line of their own when they look for a Wayland session first: not the game's.
  err=$(grep -v -e '^-----' -e '^Suppressions used:' -e '^ *count  *bytes template' \
    -e '^ *[0-9][0-9]*  *[0-9][0-9]*  *[^ ]*$' -e '^error: XDG_RUNTIME_DIR' <<<"$err")
  ok=1
  [ "$got" = "$status" ] || ok=0
  if [ -n "$fragment" ]; then
    [[ "$err" == *"$fragment"* ]] || ok=0
  fi
  if [ "$status" = 1 ]; then
    # One line, and it says what to do instead.
    [ "$(printf '%s\n' "$err" | grep -c .)" = 1 ] || ok=0
    [[ "$err" == *--headless*--screenshot* ]] || ok=0
  fi
  if [ "$status" = 2 ] && [[ "$command" == *--screenshot* ]]; then
    ls "$work"/missing "$work"/readonly/shot.png >/dev/null 2>&1 && ok=0
  fi
  if [ $ok = 1 ]; then
    echo "ok    [$command] -> $got"
  else
    echo "FAIL  [$command] -> status $got (wanted $status), stderr: $err"
    failures=$((failures + 1))
  fi
done

# A seed is taken whole: one past 2^32 plays another battle than the seed it would wrap to.
summary() { "$game" --headless --autoplay --seconds 40 --seed "$1" | sed -E 's/ mean_frame_ms=.*//'; }
wide=$(summary 4294967297)
narrow=$(summary 1)
echo "seed 4294967297: $wide"
echo "seed 1:          $narrow"
if [ "$wide" = "$narrow" ]; then
  echo "FAIL  a 64-bit seed was cut to 32 bits"
  failures=$((failures + 1))
fi

[ $failures = 0 ] || { echo "$failures failing cases"; exit 1; }
