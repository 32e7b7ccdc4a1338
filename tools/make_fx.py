#!/usr/bin/env python3
"""Writes the game's skeletal effects under assets/FX/ from the block colours in
assets/Config/blockStyle.json and the pictures under assets/Image/fx/ (made by
make_art.py). Standard library only; the same every run.

Every effect is a list of parts (see docs/SKELETON.md): white pictures tinted
per part, and words drawn with the game's font.

Run: python3 tools/make_fx.py
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FX_DIR = os.path.join(ROOT, "assets", "FX")
STYLE = os.path.join(ROOT, "assets", "Config", "blockStyle.json")

WHITE = "#FFFFFF"
GOLD_FACE, GOLD_RIM = "#FFD166", "#F4A100"


def rgb(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(c, other, share):
    a, b = rgb(c), rgb(other)
    return "#" + "".join(f"{round(x * (1 - share) + y * share):02X}" for x, y in zip(a, b))


def r(v):
    return round(v, 3)


def part(name, sprite, size, color=WHITE, **curves):
    p = {"name": name, "sprite": sprite, "size": size, "color": color}
    p.update(curves)
    return p


# ---------------------------------------------------------------- merge bursts
def sparks(count, reach, duration, colours, start=22, turn=0.0, size=(72, 24)):
    """Streaks thrown outward along their length, a little uneven so it is not a clock face."""
    out = []
    for i in range(count):
        angle = turn + i * 360 / count + (7 if i % 2 else -5)
        far = reach * (1.0 if i % 3 else 0.82)
        rad = math.radians(angle)
        x0, y0 = start * math.cos(rad), start * math.sin(rad)
        x1, y1 = far * math.cos(rad), far * math.sin(rad)
        end = duration * (0.82 if i % 2 else 0.9)
        out.append(part(f"spark{i}", "fx/spark", list(size), colours[i % len(colours)],
                        position=[[0, [r(x0), r(y0)], "OutCubic"], [r(end), [r(x1), r(y1)]]],
                        scale=[[0, [0.6, 1], "OutQuad"], [r(end * 0.35), [1.15, 1], "InQuad"],
                               [r(end), [0.35, 0.5]]],
                        rotation=[[0, r(angle)], [r(end), r(angle)]],
                        alpha=[[0, 1], [r(end * 0.5), 1, "InQuad"], [r(end), 0]]))
    return out


def dots(count, reach, duration, colour, turn):
    out = []
    for i in range(count):
        rad = math.radians(turn + i * 360 / count)
        far = reach * (0.9 if i % 2 else 0.7)
        end = duration * 0.95
        out.append(part(f"dot{i}", "fx/dot", [16, 16], colour,
                        position=[[0, [0, 0], "OutQuart"], [r(end), [r(far * math.cos(rad)), r(far * math.sin(rad))]]],
                        scale=[[0, 1.2], [r(end), 0.3]],
                        alpha=[[0, 0], [0.04, 1], [r(end * 0.6), 1, "InQuad"], [r(end), 0]]))
    return out


def burst(face, duration=0.55, spark_count=8, reach=150, grand=False):
    light = mix(face, WHITE, 0.45)
    parts = [
        part("glow", "fx/glow", [200, 200], face,
             scale=[[0, 0.35, "OutQuad"], [r(duration * 0.35), 1.5]],
             alpha=[[0, 0.95], [r(duration * 0.2), 0.85, "InQuad"], [r(duration * 0.8), 0]]),
        part("ring", "fx/ring", [200, 200], light,
             scale=[[0, 0.3, "OutCubic"], [r(duration * 0.8), 1.55]],
             alpha=[[0, 1], [r(duration * 0.35), 0.9, "InQuad"], [r(duration * 0.8), 0]]),
    ]
    if grand:
        parts.append(part("rays", "fx/starburst", [240, 240], GOLD_FACE,
                          scale=[[0, 0.3, "OutBack"], [0.25, 1.6], [r(duration), 1.9]],
                          rotation=[[0, 0], [r(duration), 70]],
                          alpha=[[0, 0], [0.06, 0.9], [r(duration * 0.5), 0.8, "InQuad"], [r(duration), 0]]))
        parts.append(part("ring2", "fx/ring", [200, 200], WHITE,
                          scale=[[0.12, 0.2, "OutCubic"], [r(duration * 0.85), 2.1]],
                          alpha=[[0, 0], [0.12, 1], [r(duration * 0.4), 0.8, "InQuad"], [r(duration * 0.85), 0]]))
    parts += sparks(spark_count, reach, duration, [light, face, WHITE] if grand else [light, face])
    parts += dots(6 if not grand else 10, reach * 0.8, duration, WHITE, turn=30)
    parts.append(part("flash", "fx/twinkle", [120, 120], WHITE,
                      scale=[[0, 0.3, "OutBack"], [0.1, 1.3 if grand else 1.0, "InQuad"], [0.3, 0.2]],
                      rotation=[[0, 0], [0.3, 45]],
                      alpha=[[0, 1], [0.15, 1, "InQuad"], [0.3, 0]]))
    return {"duration": duration, "parts": parts}


def star_burst(duration=0.6):
    parts = [
        part("glow", "fx/glow", [200, 200], GOLD_FACE,
             scale=[[0, 0.4, "OutQuad"], [0.2, 1.6]],
             alpha=[[0, 1], [0.15, 0.9, "InQuad"], [r(duration * 0.8), 0]]),
        part("rays", "fx/starburst", [240, 240], GOLD_FACE,
             scale=[[0, 0.3, "OutBack"], [0.2, 1.4], [r(duration), 1.7]],
             rotation=[[0, 0], [r(duration), -60]],
             alpha=[[0, 0.9], [r(duration * 0.5), 0.8, "InQuad"], [r(duration), 0]]),
        part("ring", "fx/ring", [200, 200], mix(GOLD_FACE, WHITE, 0.4),
             scale=[[0, 0.3, "OutCubic"], [r(duration * 0.8), 1.7]],
             alpha=[[0, 1], [r(duration * 0.4), 0.9, "InQuad"], [r(duration * 0.8), 0]]),
    ]
    for i in range(6):
        rad = math.radians(90 + i * 60)
        end = duration * 0.85
        parts.append(part(f"star{i}", "fx/star", [44, 44], WHITE,
                          position=[[0, [0, 0], "OutCubic"], [r(end), [r(140 * math.cos(rad)), r(140 * math.sin(rad))]]],
                          scale=[[0, 0.4, "OutBack"], [0.15, 1.0], [r(end), 0.5]],
                          rotation=[[0, 0], [r(end), 180 if i % 2 else -180]],
                          alpha=[[0, 1], [r(end * 0.55), 1, "InQuad"], [r(end), 0]]))
    parts.append(part("star", "fx/star", [120, 120], WHITE,
                      scale=[[0, 0.2, "OutBack"], [0.16, 1.25, "InQuad"], [r(duration * 0.7), 0.6]],
                      rotation=[[0, -30, "OutCubic"], [r(duration * 0.7), 20]],
                      alpha=[[0, 1], [r(duration * 0.4), 1, "InQuad"], [r(duration * 0.7), 0]]))
    return {"duration": duration, "parts": parts}


def star_boom(duration=0.35):
    parts = [
        part("glow", "fx/glow", [200, 200], mix(GOLD_FACE, WHITE, 0.5),
             scale=[[0, 0.3, "OutQuad"], [0.15, 1.1]],
             alpha=[[0, 1], [0.1, 0.9, "InQuad"], [r(duration), 0]]),
        part("ring", "fx/ring", [200, 200], GOLD_FACE,
             scale=[[0, 0.25, "OutCubic"], [r(duration), 1.15]],
             alpha=[[0, 1], [r(duration * 0.4), 0.9, "InQuad"], [r(duration), 0]]),
    ]
    parts += dots(6, 100, duration, GOLD_FACE, turn=0)
    parts.append(part("flash", "fx/twinkle", [120, 120], WHITE,
                      scale=[[0, 0.4, "OutBack"], [0.08, 1.1, "InQuad"], [0.25, 0.2]],
                      rotation=[[0, 0], [0.25, 45]],
                      alpha=[[0, 1], [0.12, 1, "InQuad"], [0.25, 0]]))
    return {"duration": duration, "parts": parts}


def merge_effect():
    style = json.load(open(STYLE))
    animations = {}
    for n in range(1, 20):
        animations[f"{n:02d}"] = burst(style[str(n)]["face"])
    animations["20"] = burst(GOLD_FACE, duration=0.8, spark_count=14, reach=230, grand=True)
    animations["star"] = star_burst()
    animations["star boom"] = star_boom()
    return {"animations": animations}


def collect_star(duration=0.4):
    parts = [
        part("glow", "fx/glow", [200, 200], GOLD_FACE,
             scale=[[0, 0.5, "OutQuad"], [0.15, 1.3]],
             alpha=[[0, 1], [0.12, 0.9, "InQuad"], [r(duration), 0]]),
        part("ring", "fx/ring", [200, 200], mix(GOLD_FACE, WHITE, 0.3),
             scale=[[0, 0.5, "OutCubic"], [r(duration), 1.3]],
             alpha=[[0, 1], [r(duration * 0.4), 0.9, "InQuad"], [r(duration), 0]]),
        part("flash", "fx/twinkle", [120, 120], WHITE,
             scale=[[0, 0.4, "OutBack"], [0.1, 1.2, "InQuad"], [0.3, 0.2]],
             rotation=[[0, 0], [0.3, 45]],
             alpha=[[0, 1], [0.15, 1, "InQuad"], [0.3, 0]]),
    ]
    parts += dots(6, 90, duration, mix(GOLD_FACE, WHITE, 0.5), turn=0)
    return {"animations": {"animation": {"duration": duration, "parts": parts}}}


# ---------------------------------------------------------------- combo banner
BANNER = 2.5
# Cool to hot as the combo grows: (word, number shown, fill, font size, pop peak)
COMBOS = [
    ("good", 3, "#7CE3FF", 84, 1.15),
    ("great", 4, "#6CF08A", 88, 1.18),
    ("amazing", 5, "#FFE066", 84, 1.2),
    ("perfect", 6, "#FFB830", 88, 1.22),
    ("awesome", 7, "#FF8A4C", 90, 1.25),
    ("fantastic", 8, "#FF5C7A", 76, 1.28),
]


def lettering(name, text, size, fill, outline, width, appear, peak, grow, y=0):
    """A word with a drop shadow: pops in at `appear`, settles, swells slowly, fades out by the end."""
    def curves(dy):
        return {
            "position": [[0, [0, y + dy - 30]], [r(appear), [0, y + dy - 30], "OutBack"],
                         [r(appear + 0.25), [0, y + dy]]],
            "scale": [[0, 0], [r(appear), 0.3, "OutBack"], [r(appear + 0.18), peak, "OutQuad"],
                      [r(appear + 0.32), 1, "InOutSine"], [2.1, grow, "InQuad"], [BANNER, grow * 1.08]],
            "alpha": [[0, 0], [r(appear), 0], [r(appear + 0.08), 1], [2.1, 1, "InQuad"], [BANNER, 0]],
        }
    shadow = {"name": name + "Shadow",
              "text": {"text": text, "size": size, "color": "#140A2E", "outline": "#140A2E",
                       "outlineWidth": width},
              "color": "#FFFFFFA0"}
    shadow.update(curves(-7))
    word = {"name": name, "text": {"text": text, "size": size, "color": fill, "outline": outline,
                                   "outlineWidth": width}}
    word.update(curves(0))
    return [shadow, word]


def twinkles(fill, spread):
    out = []
    for i, (x, y, at) in enumerate(((-spread, 34, 0.2), (spread, -26, 0.34), (spread * 0.55, 46, 0.5))):
        out.append(part(f"twinkle{i}", "fx/twinkle", [56, 56], mix(fill, WHITE, 0.5),
                        position=[[0, [r(x), y]]],
                        scale=[[0, 0], [r(at), 0, "OutBack"], [r(at + 0.2), 1, "InQuad"], [r(at + 0.55), 0]],
                        rotation=[[0, 0], [r(at + 0.55), 90]],
                        alpha=[[0, 0], [r(at), 1], [r(at + 0.4), 1, "InQuad"], [r(at + 0.55), 0]]))
    return out


def combo_word():
    animations = {}
    for level, (word, _, fill, size, peak) in enumerate(COMBOS):
        outline = mix(fill, "#000000", 0.62)
        text = word.upper() + "!"
        parts = [part("rays", "fx/starburst", [240, 240], fill,
                      scale=[[0, 0.2, "OutBack"], [0.3, 1.8 + 0.15 * level], [BANNER, 2.0 + 0.15 * level]],
                      rotation=[[0, 0], [BANNER, 40 + 8 * level]],
                      alpha=[[0, 0], [0.1, 0.45], [2.0, 0.35, "InQuad"], [BANNER, 0]])]
        parts += lettering("word", text, size, fill, outline, 7, 0.0, peak, 1.0 + 0.02 * level)
        parts += twinkles(fill, 40 + len(text) * size * 0.3)
        animations[word] = {"duration": BANNER, "parts": parts}
    return {"animations": animations}


def combo_number():
    animations = {}
    for level, (_, count, fill, _, peak) in enumerate(COMBOS):
        outline = mix(fill, "#000000", 0.62)
        size = 50 + 3 * level
        parts = lettering("number", f"COMBO x{count}", size, WHITE, outline, 6, 0.2, peak, 1.0 + 0.02 * level)
        animations[f"combo{count}"] = {"duration": BANNER, "parts": parts}
    return {"animations": animations}


def write(name, data):
    """One part per line: small enough to read, easy to compare."""
    def one(v):
        return json.dumps(v, separators=(", ", ": "))
    lines = ["{", '  "animations": {']
    items = list(data["animations"].items())
    for i, (anim, a) in enumerate(items):
        lines.append(f'    {one(anim)}: {{"duration": {one(a["duration"])}, "parts": [')
        lines += [f"      {one(p)}" + ("," if j + 1 < len(a["parts"]) else "") for j, p in enumerate(a["parts"])]
        lines.append("    ]}" + ("," if i + 1 < len(items) else ""))
    lines += ["  }", "}"]
    with open(os.path.join(FX_DIR, name + ".json"), "w") as out:
        out.write("\n".join(lines) + "\n")
    return name


def main():
    os.makedirs(FX_DIR, exist_ok=True)
    written = [write("mergeEffect", merge_effect()), write("collectStar", collect_star()),
               write("comboWord", combo_word()), write("comboNumber", combo_number())]
    print("effects under assets/FX: " + ", ".join(written))


if __name__ == "__main__":
    main()
