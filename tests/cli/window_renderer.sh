#!/usr/bin/env bash
# Where OpenGL draws on the CPU (Mesa's llvmpipe under Xvfb here), a window draws with SDL's
# software renderer: the first start asks the driver in a copy of the program and notes the
# answer in the cache folder; later starts take the note; a week-old note is checked again, and
# SDL_RENDER_DRIVER still picks the renderer itself.
set -uo pipefail
game="$1"
. "$(dirname "$0")/windowed_setup.sh"
cat >"$work/play.sh" <<'PLAY'
# Each start runs for three seconds and is then asked to quit; its log goes to $2/<name>.txt.
run() {
  name="$1"
  shift
  env "$@" "$game" >"$work/$name.txt" 2>&1 &
  pid=$!
  sleep 3
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    echo "$name: the game ended by itself: $?"
    tail -20 "$work/$name.txt"
    exit 3
  fi
  kill -TERM "$pid"
  wait "$pid" || { echo "$name: exited $?"; exit 3; }
}
game="$1" work="$2"
run first
run noted
touch -d '8 days ago' "$VANTOREL_CACHE_DIR/renderer.txt" 2>/dev/null
run stale
run chosen SDL_RENDER_DRIVER=opengl
PLAY
timeout 240 env -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER SDL_AUDIODRIVER=dummy \
  bash "$(dirname "$0")/own_x_server.sh" bash "$work/play.sh" "$game" "$work" || exit 1
fail=0
found="Drawing with SDL's software renderer: OpenGL here draws on the CPU ("
noted="Drawing with SDL's software renderer: OpenGL here draws on the CPU"
if ! grep -qF "$found" "$work/first.txt"; then
  # A graphics card (or no OpenGL at all): nothing is noted and OpenGL draws.
  if [ -e "$work/cache/renderer.txt" ]; then
    echo "a note was left although OpenGL was kept"
    exit 1
  fi
  echo "OpenGL here does not draw on the CPU; nothing more to check"
  exit 0
fi
expect() {  # file, what, yes|no
  if grep -qF "$2" "$work/$1.txt"; then [ "$3" = yes ]; else [ "$3" = no ]; fi ||
    { echo "$1: expected '$2' $3"; sed 's/^/    /' "$work/$1.txt" | head -20; fail=1; }
}
grep -q '^software ' "$work/cache/renderer.txt" || { echo "no note in the cache folder"; fail=1; }
expect noted "$noted" yes
expect noted "$found" no
expect stale "$found" yes
expect chosen "$noted" no
for f in first noted stale chosen; do
  if grep -qE '^\[error\] Cannot|Running without a window' "$work/$f.txt"; then
    echo "$f: the window or its renderer failed:"
    grep '^\[error\]' "$work/$f.txt"
    fail=1
  fi
done
[ $fail = 0 ] && echo "the software renderer is chosen, noted and checked again"
exit $fail
