#!/bin/sh
# The window in a real (virtual) X server, as a player meets it: on a 1024x600 screen it opens
# fitted to the screen, it keeps its size and full-screen state for the next start, and --size
# still wins. Needs Xvfb (tools/install-deps --test); without it the check is skipped.
#
#   window_x11.sh BUILD_DIR
set -eu
build=$1
exe="$build/tidyrooms"
command -v Xvfb >/dev/null 2>&1 || { echo "window_x11: Xvfb is not installed; skipped"; exit 77; }

tmp=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# A display of its own: Xvfb writes the number it chose once it is ready.
Xvfb -displayfd 3 -screen 0 1024x600x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
[ -s "$tmp/display" ] || { echo "window_x11: Xvfb did not start:"; cat "$tmp/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$tmp/display")"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy XDG_STATE_HOME="$tmp/state"
kept="$XDG_STATE_HOME/tidyrooms/window.json"

fail() { echo "window_x11: $*"; exit 1; }
# The size the window opened at, from its log line.
opened() { "$exe" --trace --scene Home --prefs "$tmp/prefs.json" --exit-after 0.2 "$@" | sed -n 's/^log: Window: \([0-9]*x[0-9]*\) pixels.*/\1/p'; }

size=$(opened)
[ "$size" = 1024x576 ] || fail "1280x720 does not fit a 1024x600 screen: expected 1024x576, opened at '$size'"
grep -q '"width":1024' "$kept" && grep -q '"height":576' "$kept" && grep -q '"fullscreen":false' "$kept" ||
  fail "the size was not kept: $(cat "$kept" 2>&1)"

echo '{"width": 800, "height": 450, "fullscreen": false}' >"$kept"
size=$(opened)
[ "$size" = 800x450 ] || fail "the kept 800x450 was not used: opened at '$size'"

echo '{"width": 800, "height": 450, "fullscreen": true}' >"$kept"
size=$(opened)
[ "$size" = 1024x600 ] || fail "the kept full screen was not used: opened at '$size'"
grep -q '"fullscreen":true' "$kept" && grep -q '"width":800' "$kept" || fail "full screen and the size under it were not kept: $(cat "$kept")"

size=$(opened --size 640x360)
[ "$size" = 640x360 ] || fail "--size 640x360 did not win: opened at '$size'"
size=$(opened --size 640x360 --fullscreen)
[ "$size" = 1024x600 ] || fail "--fullscreen did not win: opened at '$size'"
echo "window_x11: fitted, kept and overridden as expected"
