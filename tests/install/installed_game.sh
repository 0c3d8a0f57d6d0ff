#!/bin/sh
# Installs the build into a fresh prefix, moves the prefix elsewhere, and plays from there with a
# bare environment, started from an unrelated folder: the installed game must find everything it
# needs from its own place and must not be tied to the Java VM's library (nor to the sound
# library, which it opens after its first frame).
# Usage: installed_game.sh BUILD_DIR
set -eu
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "installed_game: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/moved"
exe=$(find "$tmp/moved" -type f -name tidyrooms -perm -u+x | head -n 1)
[ -n "$exe" ] || fail "no program was installed"

# No link-time tie to the Java VM, and no run path into the build machine's folders.
dyn=$(readelf -d "$exe")
if echo "$dyn" | grep -qiE 'jvm|java'; then fail "the program is linked to the Java VM: $dyn"; fi
if echo "$dyn" | grep -qE 'RPATH|RUNPATH'; then fail "the installed program has a run path: $dyn"; fi
if echo "$dyn" | grep -q 'SDL2_mixer'; then fail "the program is linked to SDL_mixer, which it should open when it needs it: $dyn"; fi

# The icon theme's PNG sizes, each as large as its folder says (a PNG's width and height are the
# big-endian words at bytes 16 and 20).
for n in 48 64 128 256; do
  png="$tmp/moved/share/icons/hicolor/${n}x${n}/apps/io.github.tidyrooms.TidyRooms.png"
  [ -f "$png" ] || fail "no ${n} px icon was installed"
  size=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$size" = "${n}x${n}" ] || fail "the ${n} px icon is $size"
done

mkdir -p "$tmp/home" "$tmp/elsewhere"
cd "$tmp/elsewhere"
run() { env -i HOME="$tmp/home" PATH=/usr/bin:/bin SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$exe" "$@"; }

out=$(run --headless --seed 5 --autoplay --scene Room --room 1 --exit-after 300 --trace 2>&1) || fail "the run failed: $out"
echo "$out" | grep -q '^log: autoplay: room 1 won' || fail "room 1 was not won: $out"
if echo "$out" | grep -E '^(warning|error):'; then fail "the run warned"; fi

# In the window (offscreen), which also reads the pictures and the font.
printf 'wait 2.6\n' > look.txt
# Sound is opened at run time there too.
out=$(run --seed 5 --scene Room --room 1 --script look.txt --screenshot shot.png --trace 2>&1) || fail "the window run failed: $out"
echo "$out" | grep -q '^log: Sound: ' || fail "the window run opened no sound: $out"
if echo "$out" | grep -E '^(warning|error):'; then fail "the window run warned"; fi
[ -s shot.png ] || fail "no screenshot"

# Nothing was written beside the program or in the working folder but what was asked for.
[ -f "$tmp/home/.local/share/tidyrooms/prefs.json" ] || fail "the preferences were not kept in the home folder"
[ "$(ls)" = "$(printf 'look.txt\nshot.png')" ] || fail "the working folder holds: $(ls)"
echo "installed_game: played from $exe"
