#!/bin/sh
# A translation with a character no bundled font has stops the font step of the build, naming the
# text and its catalogue; the catalogues as they are pass.
# Usage: missing_glyph.sh SOURCE_DIR PYTHON CJK_FONT_DIR DEJAVU_FONT_DIR
set -eu
src=$1 python=$2 cjk=$3 dejavu=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp -r "$src/po" "$tmp/po"
# Devanagari, which neither DejaVu Sans nor Noto Sans CJK draws.
sed -i 's/^msgstr "Ja"$/msgstr "Ja क"/' "$tmp/po/de.po"
grep -q '^msgstr "Ja क"$' "$tmp/po/de.po" || { echo "missing_glyph: could not break po/de.po"; exit 1; }
if "$python" "$src/tools/make-fonts" --po-dir "$tmp/po" --dejavu-dir "$dejavu" --cjk-dir "$cjk" --out "$tmp/fonts" 2>"$tmp/err"; then
  echo "missing_glyph: a text with a glyph no font has was accepted"; exit 1
fi
grep -q "po/de.po: the text 'Ja क' has 'क' (U+0915), which no bundled font has" "$tmp/err" || { echo "missing_glyph: the error does not name the text:"; cat "$tmp/err"; exit 1; }
"$python" "$src/tools/make-fonts" --po-dir "$src/po" --dejavu-dir "$dejavu" --cjk-dir "$cjk" --out "$tmp/good" --with-dejavu >/dev/null 2>&1 \
  || { echo "missing_glyph: the catalogues as they are were refused"; exit 1; }
echo "missing_glyph: the broken text was named, the catalogues as they are pass"
