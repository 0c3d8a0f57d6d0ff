#!/bin/sh
# TR_JAVA alone says whether the Java host is built: OFF builds none even where a JDK is installed,
# and ON with no JDK to be found stops the configure with a message naming the way out, rather than
# quietly leaving the host out.
# Usage: java_option.sh SOURCE_DIR CXX_COMPILER
set -eu
src=$1
cxx=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "java_option: $*" >&2; exit 1; }
configure() {  # configure DIR OPTIONS...
  dir=$1; shift
  cmake -S "$src" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DTR_TESTS=OFF -DTR_BENCH=OFF "$@" >"$dir.log" 2>&1
}

configure "$tmp/off" -DTR_JAVA=OFF || fail "the configure with TR_JAVA=OFF failed: $(cat "$tmp/off.log")"
if grep -q 'tidyrooms-host.jar\|TR_HAVE_JNI' "$tmp/off/build.ninja"; then
  fail "TR_JAVA=OFF still builds the Java host"
fi

if configure "$tmp/nojdk" -DTR_JAVA=ON -DCMAKE_DISABLE_FIND_PACKAGE_Java=ON; then
  fail "TR_JAVA=ON with no JDK to be found configured without the Java host"
fi
grep -q 'TR_JAVA is ON but no JDK' "$tmp/nojdk.log" || fail "no clear message: $(cat "$tmp/nojdk.log")"
grep -q 'default-jdk-headless' "$tmp/nojdk.log" || fail "the message does not name the JDK package"
echo "java_option: OFF builds no Java host; ON without a JDK stops with one message"
