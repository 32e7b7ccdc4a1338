#!/usr/bin/env python3
"""Every include that reaches up a layer is one the README's architecture section
declares; the declared reaches are listed in scripts/upward-includes.txt, one
`<file glob> -> <header glob>` a line. Exits 1 naming each undeclared reach, and
each declared one no file makes any more."""
import fnmatch
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# Lowest first; desktop/ and web/ are built with the engine and sit beside it.
RANK = {"engine": 0, "desktop": 0, "web": 0, "data": 1, "frame": 2, "platform": 3, "core": 4, "game": 5, "meta": 6,
        "app": 7}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/([^"]+)"', re.M)


def declared():
    rules = []
    for line in (ROOT / "scripts/upward-includes.txt").read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            src, _, header = line.partition("->")
            rules.append((src.strip(), header.strip()))
    return rules


def main():
    rules = declared()
    used = set()
    undeclared = []
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        rel = path.relative_to(ROOT).as_posix()
        layer = rel.split("/")[1]
        for folder, rest in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if folder not in RANK or RANK[folder] <= RANK[layer]:
                continue
            header = folder + "/" + rest
            hit = [r for r in rules if fnmatch.fnmatch(rel, r[0]) and fnmatch.fnmatch(header, r[1])]
            if hit:
                used.update(hit)
            else:
                undeclared.append(f"{rel} -> {header}")
    stale = [f"{s} -> {h}" for s, h in rules if (s, h) not in used]
    for u in undeclared:
        print("an upward include the README does not declare:", u)
    for s in stale:
        print("a declared upward include no file makes:", s)
    if undeclared or stale:
        return 1
    print(f"includes: every upward reach is declared ({len(rules)} declared)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
