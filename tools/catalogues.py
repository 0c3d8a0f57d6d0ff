"""Reading the game's translation catalogues (po/*.po, po/tidyrooms.pot, po/languages.tsv), for
the build's font subsetting and the catalogues' check."""
import os
import re


def unquote(lines):
    text = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', "\n".join(lines)))
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)


def read_po(path):
    """The entries of a PO file: dicts with id, plural, strs (list), refs (the files it is used in,
    from "#:" lines), fuzzy, obsolete."""
    entries, cur, field = [], None, None

    def finish():
        if cur is not None and "msgid" in cur["raw"]:
            entries.append(cur)

    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for line in lines + [""]:
        if not line.strip():
            finish()
            cur, field = None, None
            continue
        if cur is None:
            cur = {"fuzzy": False, "obsolete": False, "raw": {}}
        if line.startswith("#~"):
            cur["obsolete"] = True
            continue
        if line.startswith("#,") and "fuzzy" in line:
            cur["fuzzy"] = True
            continue
        if line.startswith("#:"):
            cur.setdefault("refs", []).extend(line[2:].split())
            continue
        if line.startswith("#"):
            continue
        m = re.match(r'^(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?) (".*")$', line)
        if m:
            field = m.group(1)
            cur["raw"][field] = [m.group(2)]
        elif line.startswith('"') and field:
            cur["raw"][field].append(line)
    for e in entries:
        raw = e.pop("raw")
        e.setdefault("refs", [])
        e["id"] = unquote(raw.get("msgid", []))
        e["plural"] = unquote(raw["msgid_plural"]) if "msgid_plural" in raw else None
        if e["plural"] is None:
            e["strs"] = [unquote(raw.get("msgstr", []))]
        else:
            forms = sorted((int(k[7:-1]), v) for k, v in raw.items() if k.startswith("msgstr["))
            e["strs"] = [unquote(v) for _, v in forms]
    return entries


def messages(entries):
    return {e["id"]: e for e in entries if e["id"] and not e["obsolete"]}


def header_field(entries, name):
    for e in entries:
        if e["id"] == "":
            for line in e["strs"][0].split("\n"):
                if line.startswith(name + ":"):
                    return line[len(name) + 1:].strip()
    return None


def languages(po_dir):
    codes = []
    with open(os.path.join(po_dir, "languages.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                codes.append(line.split("\t")[0])
    return codes


def language_names(po_dir):
    """Each language's code and its name in itself, from po/languages.tsv."""
    names = {}
    with open(os.path.join(po_dir, "languages.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                code, name = line.rstrip("\n").split("\t")[:2]
                names[code] = name
    return names
