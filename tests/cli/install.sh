#!/usr/bin/env bash
# `cmake --install` into a temporary prefix lays the game out as a Linux desktop expects, both
# validators accept its menu entry and AppStream file, and the installed program plays headless
# from its menu entry's command, finding its fonts under the prefix, also once the tree is moved.
set -euo pipefail
build="$1"
id="${2:-com.vantorel.game}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
cd "$work/prefix"
for f in games/vantorel "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         share/man/man6/vantorel.6.gz share/doc/vantorel/copyright \
         share/vantorel/fonts/DejaVuSans.ttf share/vantorel/fonts/DejaVuSans-Bold.ttf; do
  [ -f "$f" ] || fail "$f is not installed"
done
[ -x games/vantorel ] || fail "the program is not executable"

# The icon at each size, and each picture of the size its folder says.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3*256+$4 "x" $7*256+$8 }'; }
for n in 48 64 128 256 512; do
  icon="share/icons/hicolor/${n}x${n}/apps/$id.png"
  [ -f "$icon" ] || fail "no $n px icon"
  [ "$(png_size "$icon")" = "${n}x${n}" ] || fail "$icon is $(png_size "$icon")"
done

desktop-file-validate "share/applications/$id.desktop" || fail "desktop-file-validate refuses the menu entry"
appstreamcli validate --no-net "share/metainfo/$id.metainfo.xml" || fail "appstreamcli refuses the metainfo"
zcat share/man/man6/vantorel.6.gz | grep -q -- '--headless' || fail "the manual page does not hold the options"
grep -q "^Icon=$id\$" "share/applications/$id.desktop" || fail "the menu entry names another icon"

# The menu entry's command is the installed program.
command=$(sed -n 's/^Exec=//p' "share/applications/$id.desktop")
[ "$command" = "$work/prefix/games/vantorel" ] || fail "the menu entry runs $command"
export VANTOREL_DATA_DIR="$work/data" VANTOREL_CACHE_DIR="$work/cache" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
line=$("$command" --headless --autoplay --frames 900 --seed 2)
echo "installed: $line"
case "$line" in *frames=900*) ;; *) fail "the installed program did not play" ;; esac
[ "$("$command" --version)" = "vantorel $(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "share/metainfo/$id.metainfo.xml")" ] ||
  fail "--version and the AppStream release differ"

# Moved elsewhere, the program still reads the fonts of its own tree first: a damaged copy there
# (the menu writes in bold) is what it reports, and it falls back to the system's to draw.
mv "$work/prefix" "$work/moved"
echo "not a font" >"$work/moved/share/vantorel/fonts/DejaVuSans-Bold.ttf"
"$work/moved/games/vantorel" --screenshot "$work/shot.png" --frames 30 --verbose 2>"$work/moved.log" >/dev/null ||
  { cat "$work/moved.log"; fail "the moved program did not draw"; }
grep -q "Not a font: $work/moved/share/vantorel/fonts/DejaVuSans-Bold.ttf" "$work/moved.log" ||
  { cat "$work/moved.log"; fail "the moved program did not look for its fonts in its own tree"; }
[ "$(png_size "$work/shot.png")" = "540x960" ] || fail "the screenshot is $(png_size "$work/shot.png")"
echo "ok"
