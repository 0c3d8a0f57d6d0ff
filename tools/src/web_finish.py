#!/usr/bin/env python3
"""Lays out the browser build's files (tools/build-web calls this twice).

    web_finish.py split STAGE              before the program is linked
    web_finish.py SOURCE-ROOT STAGE OUT    once it is linked

The data comes in two parts. What the title screen, the map and the first room need (with the
tutorial and the HUD) is packed into the program's own data file, which loads before the game
starts. The rest (LATER below: the other rooms' pictures, the music and the end-of-room sounds)
the page downloads behind it once the title shows, one pack at a time in LATER's order. `split`
moves those files out of STAGE/art and STAGE/sounds, which the link packs, into STAGE/later.

STAGE then holds tidyrooms.js, tidyrooms.wasm, tidyrooms.data, page-texts.js, icon.svg and later/;
OUT is emptied and gets:
  - tidyrooms.HASH.js, .wasm, .data and page-texts.HASH.js: named after their content, so a browser
    or a cache never mixes two versions;
  - later-NAME.HASH.data: each later pack: the length of its table (4 bytes, little-endian), the
    table (JSON: [path, length] of each file), then the files one after another; index.html lists
    the packs with their size and SHA-256, so the page never unpacks one that did not arrive whole;
  - index.html with those names, sw.js with the version and the list of files it keeps offline,
    manifest.webmanifest and its icons (192 and 512 px, and a maskable 512 px one with the mark in
    the safe zone), made from the game's SVG icon;
  - NAME.gz and NAME.br beside every file a server may send compressed.
Prints each file's size as sent plain, with gzip and with brotli.
"""
import gzip
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys

THEME = '#3a2f4a'
# The later packs, in the order the page downloads them: each a name and the data-folder paths
# (files, or folders ending in /) it carries. The sounds of a room's end come first, as the first
# room can end within seconds; then the music of the title and the rooms; then the rooms in the
# order they open.
LATER = [
    ('sounds', ['sounds/levelCleared.wav', 'sounds/levelFailed.wav']),
    ('music', ['sounds/gameplayMusic.ogg']),
] + [(f'room{n}', [f'art/room{n}/']) for n in range(2, 9)] + [
    ('menu-music', ['sounds/menuMusic.ogg']),
]


def split(stage):
    """Moves the later packs' files from STAGE's art/ and sounds/ into STAGE/later/."""
    later = stage / 'later'
    if later.exists():
        shutil.rmtree(later)
    for _, prefixes in LATER:
        for prefix in prefixes:
            src = stage / prefix.rstrip('/')
            if not src.exists():
                raise SystemExit(f'web_finish: {prefix} is not in {stage}')
            dst = later / prefix.rstrip('/')
            dst.parent.mkdir(parents=True, exist_ok=True)
            shutil.move(str(src), str(dst))


def later_packs(stage, out):
    """Writes each later pack into OUT; returns what index.html lists of them."""
    packs = []
    for name, prefixes in LATER:
        files, body = [], bytearray()
        for prefix in prefixes:
            src = stage / 'later' / prefix.rstrip('/')
            paths = sorted(p for p in src.rglob('*') if p.is_file()) if src.is_dir() else [src]
            for p in paths:
                data = p.read_bytes()
                files.append([p.relative_to(stage / 'later').as_posix(), len(data)])
                body += data
        table = json.dumps(files, separators=(',', ':')).encode()
        blob = len(table).to_bytes(4, 'little') + table + body
        sha = hashlib.sha256(blob).hexdigest()
        file = f'later-{name}.{sha[:10]}.data'
        (out / file).write_bytes(blob)
        packs.append({'file': file, 'size': len(blob), 'sha256': sha, 'prefixes': prefixes})
    return packs
COMPRESSED = ('.js', '.wasm', '.data', '.html', '.webmanifest', '.svg', '.txt')


def digest(path, n=10):
    return hashlib.sha256(path.read_bytes()).hexdigest()[:n]


def replace_marked(text, marker, line):
    """Replaces the one line that ends with the comment `marker`, keeping its indentation."""
    pattern = re.compile(r'^([ \t]*).*' + re.escape(marker) + r'[^\n]*$', re.M)
    if len(pattern.findall(text)) != 1:
        raise SystemExit(f'web_finish: expected one line marked "{marker}"')
    return pattern.sub(lambda m: m.group(1) + line + '  ' + marker, text)


def icons(svg, out):
    """The PNG icons of the manifest, drawn from the SVG icon by rsvg-convert."""
    for size in (192, 512):
        subprocess.run(['rsvg-convert', '-w', str(size), '-h', str(size), '-o', str(out / f'icon-{size}.png'), str(svg)],
                       check=True)
    # Maskable: the launcher may cut any shape out of the middle 80 %, so the whole mark sits in a
    # circle of 40 % of the size, on the theme colour that fills the rest.
    text = svg.read_text(encoding='utf-8')
    text = re.sub(r'<\?xml[^>]*\?>', '', text)
    inner = re.sub(r'<svg\b([^>]*?)\bwidth="[^"]*"\s*height="[^"]*"', r'<svg\1x="96" y="96" width="320" height="320"', text,
                   count=1)
    maskable = ('<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">'
                f'<rect width="512" height="512" fill="{THEME}"/>{inner}</svg>')
    src = out / 'icon-maskable.svg'
    src.write_text(maskable, encoding='utf-8')
    subprocess.run(['rsvg-convert', '-w', '512', '-h', '512', '-o', str(out / 'icon-maskable-512.png'), str(src)], check=True)
    src.unlink()


def manifest():
    return {
        'id': './',
        'name': 'Tidy Rooms',
        'short_name': 'Tidy Rooms',
        'description': 'Tidy eight messy rooms against the clock.',
        'start_url': './',
        'scope': './',
        'display': 'fullscreen',
        'display_override': ['fullscreen', 'standalone'],
        'orientation': 'landscape',
        'theme_color': THEME,
        'background_color': THEME,
        'icons': [
            {'src': 'icon-192.png', 'sizes': '192x192', 'type': 'image/png', 'purpose': 'any'},
            {'src': 'icon-512.png', 'sizes': '512x512', 'type': 'image/png', 'purpose': 'any'},
            {'src': 'icon-maskable-512.png', 'sizes': '512x512', 'type': 'image/png', 'purpose': 'maskable'},
            {'src': 'icon.svg', 'sizes': 'any', 'type': 'image/svg+xml', 'purpose': 'any'},
        ],
    }


def compress(path):
    data = path.read_bytes()
    with open(str(path) + '.gz', 'wb') as f:
        f.write(gzip.compress(data, compresslevel=9, mtime=0))
    subprocess.run(['brotli', '-f', '-q', '11', '-o', str(path) + '.br', str(path)], check=True)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == 'split':
        split(pathlib.Path(sys.argv[2]))
        return
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    root, stage, out = (pathlib.Path(a) for a in sys.argv[1:])
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)

    names = {}
    for plain in ('tidyrooms.js', 'tidyrooms.wasm', 'tidyrooms.data', 'page-texts.js'):
        stem, ext = plain.rsplit('.', 1)
        named = f'{stem}.{digest(stage / plain)}.{ext}'
        shutil.copyfile(stage / plain, out / named)
        names[plain] = named

    shutil.copyfile(stage / 'icon.svg', out / 'icon.svg')
    icons(stage / 'icon.svg', out)
    (out / 'manifest.webmanifest').write_text(json.dumps(manifest(), indent=2) + '\n', encoding='utf-8')
    # The licences of the bundled fonts go beside them.
    shutil.copyfile('/usr/share/doc/fonts-dejavu-core/copyright', out / 'LICENSE-DejaVu.txt')
    shutil.copyfile('/usr/share/doc/fonts-noto-cjk/copyright', out / 'LICENSE-NotoCJK.txt')

    page = (root / 'web/index.html').read_text(encoding='utf-8')
    page = replace_marked(page, '// tr-files', f'var gameFiles = {json.dumps(names)};')
    preload = (f'<link rel="preload" href="{names["tidyrooms.js"]}" as="script">'
               f'<link rel="preload" href="{names["tidyrooms.wasm"]}" as="fetch" type="application/wasm" crossorigin="anonymous">'
               f'<link rel="preload" href="{names["tidyrooms.data"]}" as="fetch" crossorigin="anonymous">')
    # The head's placeholder for them (a meta element, which the catalogues' reading of the page
    # takes as it takes the rest of the head).
    placeholder = re.compile(r'<meta name="tr-preload"[^>]*>')
    if len(placeholder.findall(page)) != 1:
        raise SystemExit('web_finish: index.html should have one <meta name="tr-preload">')
    page = placeholder.sub(lambda m: preload, page)
    packs = later_packs(stage, out)
    page = replace_marked(page, '// tr-later', f'var laterPacks = {json.dumps(packs, separators=(",", ":"))};')
    if page.count('src="page-texts.js"') != 1:
        raise SystemExit('web_finish: index.html should load page-texts.js once')
    page = page.replace('src="page-texts.js"', f'src="{names["page-texts.js"]}"')
    (out / 'index.html').write_text(page, encoding='utf-8')

    # The PNG icons are read at installing, not to play: the offline copy leaves them out.
    kept = sorted(p.name for p in out.iterdir() if p.is_file() and p.suffix != '.png')
    files = [[name, (out / name).stat().st_size] for name in kept]
    version = hashlib.sha256(''.join(f'{n}:{digest(out / n, 64)}\n' for n in kept).encode()).hexdigest()[:16]
    worker = (root / 'web/sw.js').read_text(encoding='utf-8')
    worker = replace_marked(worker, '// tr-version', f"const VERSION = '{version}';")
    worker = replace_marked(worker, '// tr-files', f'const FILES = {json.dumps(files)};')
    (out / 'sw.js').write_text(worker, encoding='utf-8')

    for p in sorted(out.iterdir()):
        if p.suffix in COMPRESSED:
            compress(p)

    print(f'{"file":<34} {"plain":>10} {"gzip":>10} {"brotli":>10}')
    totals = [0, 0, 0]
    for p in sorted(out.iterdir()):
        if p.suffix in ('.gz', '.br'):
            continue
        sizes = [p.stat().st_size]
        for ext in ('.gz', '.br'):
            c = pathlib.Path(str(p) + ext)
            sizes.append(c.stat().st_size if c.exists() else sizes[0])
        totals = [t + s for t, s in zip(totals, sizes)]
        print(f'{p.name:<34} {sizes[0]:>10} {sizes[1]:>10} {sizes[2]:>10}')
    print(f'{"all":<34} {totals[0]:>10} {totals[1]:>10} {totals[2]:>10}')
    print(f'version {version}')


if __name__ == '__main__':
    main()
