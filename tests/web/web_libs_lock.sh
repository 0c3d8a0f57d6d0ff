#!/usr/bin/env bash
# tools/web-libs takes its cache's lock: a run that starts while another holds it waits, and then
# uses the libraries the other built instead of deleting them and building again. Works on a copy
# of a built cache (the real one is only read), so it builds nothing: the test itself plays the
# first run, holding the lock while the prefix is "being built", and marks it complete.
# Usage: tests/web/web_libs_lock.sh [CACHE]   (default: the cache tools/web-libs uses)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cache="${1:-${TR_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tidyrooms-web}}"
fail() { echo "web_libs_lock: $*" >&2; exit 1; }
prefix=$(find "$cache" -maxdepth 1 -name 'libs-*' -type d -exec test -f '{}/.complete' ';' -print 2>/dev/null | head -n 1)
[ -n "$prefix" ] || fail "no built libraries in $cache to copy: run tools/web-libs first"

tmp=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -- -"$pid" 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir -p "$tmp/xdg"
cp -a "$cache" "$tmp/xdg/tidyrooms-web"
copy="$tmp/xdg/tidyrooms-web"
mine="$copy/$(basename "$prefix")"
marker="$mine/lib/libSDL2.a"
[ -f "$marker" ] || fail "$prefix holds no lib/libSDL2.a"

# The first run, half-way: it holds the lock and its prefix is not complete yet.
rm "$mine/.complete"
exec 8>"$copy/lock"
flock -n 8 || fail "the copy's lock is taken"
mkfifo "$tmp/err"
XDG_CACHE_HOME="$tmp/xdg" TR_WEB_CACHE= setsid "$root/tools/web-libs" >"$tmp/out" 2>"$tmp/err" 8>&- &
pid=$!
exec 7<"$tmp/err"
IFS= read -r first <&7 || fail "web-libs said nothing"
case $first in
  *waiting*) ;;
  *) kill -- -"$pid" 2>/dev/null || true; fail "the second run did not wait for the lock: '$first'" ;;
esac
# The first run finishes: its libraries complete, the lock let go.
touch "$mine/.complete"
exec 8>&-
while IFS= read -r line <&7; do
  case $line in
    *building*) kill -- -"$pid" 2>/dev/null || true; fail "the second run built again: '$line'" ;;
  esac
done
wait "$pid" || fail "web-libs failed"
pid=
[ "$(cat "$tmp/out")" = "$mine" ] || fail "it printed '$(cat "$tmp/out")', not $mine"
[ -f "$marker" ] || fail "the first run's libraries are gone"
if compgen -G "$copy/work-*" >/dev/null; then fail "a work folder was made: $(ls -d "$copy"/work-*)"; fi
echo "web_libs_lock: a second run waited for the lock and used the first run's libraries"
