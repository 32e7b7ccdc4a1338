#!/usr/bin/python3
"""Makes the fonts the browser build ships: the Latin face whole, the CJK face
cut to the characters the game can show (every text of the assets and of the
code, plus printable ASCII), so the first download stays small.

    subset-fonts.py OUT_DIR [--latin FILE] [--cjk FILE[:INDEX]]

Without --latin/--cjk the faces the desktop game uses are asked of fontconfig.
Writes OUT_DIR/latin.ttf, OUT_DIR/cjk.ttf and OUT_DIR/characters.txt (what the
CJK face was cut to), and only rewrites them when their content changes.
"""

import argparse
import logging
import os
import shutil
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEXT_SOURCES = [("assets", (".json", ".txt")), ("src", (".cpp", ".h"))]


def fc_match(pattern):
    out = subprocess.run(["fc-match", "-f", "%{file}:%{index}", pattern], check=True,
                         capture_output=True, text=True).stdout.strip()
    path, _, index = out.rpartition(":")
    return path, int(index or 0)


def characters():
    """Every character outside ASCII in the game's texts, and printable ASCII."""
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder, endings in TEXT_SOURCES:
        for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in files:
                if not name.endswith(endings):
                    continue
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(ch for ch in f.read() if ord(ch) >= 0x80 and ch.isprintable())
    # Full-width forms a typed or shown name may carry, and the ellipsis texts are cut with.
    chars.update("，。！？：；、（）…·—“”‘’《》【】")
    return "".join(sorted(chars))


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)
    return True


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # tables it cannot cut are dropped, as meant
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--latin")
    ap.add_argument("--cjk")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    latin = args.latin or fc_match("Comfortaa:bold")[0]
    if args.cjk:
        cjk_path, _, idx = args.cjk.partition(":")
        cjk_index = int(idx or 0)
    else:
        cjk_path, cjk_index = fc_match("sans-serif:lang=zh-cn")

    with open(latin, "rb") as f:
        write_if_changed(os.path.join(args.out, "latin.ttf"), f.read())

    text = characters()
    if cjk_path.lower().endswith((".ttc", ".otc")):
        font = TTCollection(cjk_path).fonts[cjk_index]
    else:
        font = TTFont(cjk_path)
    options = subset.Options()
    options.layout_features = ["*"]  # HarfBuzz shapes with them as on desktop
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    sub = subset.Subsetter(options)
    sub.populate(text=text)
    sub.subset(font)
    font.recalcTimestamp = False  # the same characters make the same file
    tmp = os.path.join(args.out, "cjk.ttf.new")
    font.save(tmp)
    with open(tmp, "rb") as f:
        data = f.read()
    os.remove(tmp)
    changed = write_if_changed(os.path.join(args.out, "cjk.ttf"), data)
    write_if_changed(os.path.join(args.out, "characters.txt"), text.encode("utf-8"))
    print(f"fonts: latin {os.path.getsize(os.path.join(args.out, 'latin.ttf')) // 1024} KB, "
          f"cjk cut to {len(text)} characters, {len(data) // 1024} KB"
          f"{' (rewritten)' if changed else ''}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
