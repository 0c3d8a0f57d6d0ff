#!/bin/sh
# The window in a real (virtual) X server, as a player meets it: on a 1024x600 screen it opens
# fitted to the screen, it keeps its size and full-screen state for the next start, and --size
# still wins; and a session played in it with the mouse and keyboard (driven by xdotool) and
# recorded replays headless to the very state it ended in, clock included. Needs Xvfb and xdotool
# (tools/install-deps --test); without them the check is skipped.
#
#   window_x11.sh BUILD_DIR
set -eu
build=$1
exe="$build/tidyrooms"
for tool in Xvfb xdotool; do
  command -v $tool >/dev/null 2>&1 || { echo "window_x11: $tool is not installed; skipped"; exit 77; }
done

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
# Under the sanitisers: the X server's GL drivers, loaded and dropped at run time, keep memory that
# the leak checker cannot name. The game's own memory is checked by the rest of the suite.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
kept="$XDG_STATE_HOME/tidyrooms/window.json"

fail() { echo "window_x11: $*"; exit 1; }
# The size the window opened at, from its log line. The game is closed as a player closes it (the
# system asks it to end), once its window shows.
opened() {
  "$exe" --trace --scene Home --prefs "$tmp/prefs.json" "$@" >"$tmp/opened.log" 2>&1 &
  pid=$!
  xdotool search --sync --onlyvisible --name 'Tidy Rooms' >/dev/null
  sleep 0.3
  kill -TERM "$pid"
  wait "$pid" || fail "the game did not end well when asked: $(cat "$tmp/opened.log")"
  sed -n 's/^log: Window: \([0-9]*x[0-9]*\) pixels.*/\1/p' "$tmp/opened.log"
}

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
grep -q '"width":640' "$kept" || fail "the size asked for was not kept: $(cat "$kept")"
echo '{"width": 800, "height": 450, "fullscreen": false}' >"$kept"
"$exe" --scene Home --prefs "$tmp/prefs.json" --exit-after 0.2 >/dev/null 2>&1 || fail "a timed run failed"
grep -q '"width": 800' "$kept" || fail "a timed run (a test, a benchmark) kept its window: $(cat "$kept")"
size=$(opened --size 640x360 --fullscreen)
[ "$size" = 1024x600 ] || fail "--fullscreen did not win: opened at '$size'"
echo "window_x11: fitted, kept and overridden as expected"

# A recorded session: the first room (its tutorial running), played with the mouse (hovering, a
# drag, a click) and the back key on the window's own uneven clock, until 9 s of game time have
# passed.
rec="$tmp/session.txt"
"$exe" --seed 5 --scene Room --room 1 --size 1024x576 --prefs "$tmp/live-prefs.json" --record "$rec" --exit-after 9 \
  >"$tmp/live.log" 2>&1 &
game=$!
window=$(xdotool search --sync --onlyvisible --name 'Tidy Rooms' | head -n1)
sleep 3
xdotool mousemove --window "$window" 200 200 sleep 0.1 mousemove --window "$window" 260 230 sleep 0.2
xdotool mousemove --window "$window" 330 420 mousedown 1
for x in 350 380 420 470 520 560; do xdotool mousemove --window "$window" "$x" 380 sleep 0.03; done
xdotool mouseup 1 sleep 0.3 key --window "$window" Escape sleep 0.5
xdotool mousemove --window "$window" 512 300 click 1
wait "$game" || fail "the recorded session failed: $(cat "$tmp/live.log")"
grep -q '^input press' "$rec" && grep -q '^input key-down escape' "$rec" || fail "the mouse and the key were not recorded: $(head -c 2000 "$rec")"
size=$(sed -n '1s/.* --size \([0-9]*x[0-9]*\) .*/\1/p' "$rec")
[ "$size" = 1024x576 ] || fail "the recording names the replay's size as '$size'"
"$exe" --headless --size "$size" --seed 5 --scene Room --room 1 --prefs "$tmp/replay-prefs.json" --script "$rec" >"$tmp/replay.log" 2>&1 ||
  fail "the replay failed: $(cat "$tmp/replay.log")"
live=$(sed -n 's/^# state: //p' "$rec")
replayed=$(sed -n 's/^state: //p' "$tmp/replay.log")
[ -n "$live" ] || fail "the recording holds no end state"
[ "$live" = "$replayed" ] || fail "the replay ended elsewhere:
live:     $live
replayed: $replayed"
case "$live" in *'"hostCalls":["exit"]'*) ;; *) fail "the back key did not reach the game: $live" ;; esac
echo "window_x11: the recorded window session replays to the same state ($(grep -c '^step' "$rec") step lines)"
