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


def star_boom(duration=0.4):
    parts = [
        part("glow", "fx/glow", [200, 200], mix(GOLD_FACE, WHITE, 0.5),
             scale=[[0, 0.3, "OutQuad"], [0.15, 1.1]],
             alpha=[[0, 1], [0.1, 0.9, "InQuad"], [r(duration), 0]]),
        part("ring", "fx/ring", [200, 200], GOLD_FACE,
             scale=[[0, 0.25, "OutCubic"], [r(duration), 1.15]],
             alpha=[[0, 1], [r(duration * 0.4), 0.9, "InQuad"], [r(duration), 0]]),
    ]
    parts += dots(6, 100, duration, GOLD_FACE, turn=0)
    # Small stars thrown off, so the pop reads as the beam's and not a merge.
    for i in range(5):
        rad = math.radians(90 + i * 72)
        parts.append(part(f"star{i}", "fx/star", [30, 30], WHITE,
                          position=[[0, [0, 0], "OutCubic"], [r(duration), [r(95 * math.cos(rad)), r(95 * math.sin(rad))]]],
                          scale=[[0, 0.5, "OutBack"], [0.1, 1.1], [r(duration), 0.6]],
                          rotation=[[0, 0], [r(duration), 150 if i % 2 else -150]],
                          alpha=[[0, 1], [r(duration * 0.55), 1, "InQuad"], [r(duration), 0]]))
    parts.append(part("flash", "fx/twinkle", [120, 120], WHITE,
                      scale=[[0, 0.4, "OutBack"], [0.08, 1.1, "InQuad"], [0.25, 0.2]],
                      rotation=[[0, 0], [0.25, 45]],
                      alpha=[[0, 1], [0.12, 1, "InQuad"], [0.25, 0]]))
    return {"duration": duration, "parts": parts}


def bomb_blast(duration=0.7):
    """A cleared block goes up in fire: bigger and hotter than a merge, with shards thrown off."""
    fire, ember = "#FF7A1A", "#FFE08A"
    parts = [
        part("glow", "fx/glow", [260, 260], fire,
             scale=[[0, 0.4, "OutQuad"], [0.18, 1.7]],
             alpha=[[0, 1], [0.2, 0.95, "InQuad"], [r(duration * 0.85), 0]]),
        part("rays", "fx/starburst", [260, 260], ember,
             scale=[[0, 0.3, "OutBack"], [0.2, 1.5], [r(duration), 1.9]],
             rotation=[[0, 0], [r(duration), 50]],
             alpha=[[0, 1], [r(duration * 0.45), 0.85, "InQuad"], [r(duration * 0.9), 0]]),
        part("ring", "fx/ring", [200, 200], mix(fire, WHITE, 0.35),
             scale=[[0, 0.3, "OutCubic"], [r(duration * 0.7), 2.0]],
             alpha=[[0, 1], [r(duration * 0.35), 0.9, "InQuad"], [r(duration * 0.7), 0]]),
    ]
    parts += sparks(10, 220, duration, [ember, fire, WHITE], size=(84, 26))
    for i in range(6):
        rad = math.radians(20 + i * 60)
        end = duration * 0.9
        parts.append(part(f"shard{i}", "fx/shard", [34, 34], mix(fire, ember, 0.5),
                          position=[[0, [0, 0], "OutCubic"],
                                    [r(end), [r(170 * math.cos(rad)), r(170 * math.sin(rad) - 40)]]],
                          rotation=[[0, 0], [r(end), 220 if i % 2 else -220]],
                          alpha=[[0, 1], [r(end * 0.6), 1, "InQuad"], [r(end), 0]]))
    parts.append(part("flash", "fx/twinkle", [160, 160], WHITE,
                      scale=[[0, 0.4, "OutBack"], [0.1, 1.5, "InQuad"], [0.32, 0.2]],
                      rotation=[[0, 0], [0.32, 45]],
                      alpha=[[0, 1], [0.16, 1, "InQuad"], [0.32, 0]]))
    return {"duration": duration, "parts": parts}


def merge_effect():
    style = json.load(open(STYLE))
    animations = {}
    for n in range(1, 20):
        animations[f"{n:02d}"] = burst(style[str(n)]["face"])
    animations["20"] = burst(GOLD_FACE, duration=0.8, spark_count=14, reach=230, grand=True)
    animations["star"] = star_burst()
    animations["star boom"] = star_boom()
    animations["bomb blast"] = bomb_blast()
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


# ---------------------------------------------------------------- skills and props
BEAM_LOOP = 0.48


def looping(duration, phase_of, samples=16):
    """Keys sampled once round a loop, so the last equals the first; phase_of(0..1) gives a value."""
    return [[r(duration * k / samples), phase_of((k % samples) / samples)] for k in range(samples + 1)]


def star_beam(duration=BEAM_LOOP):
    """Flies head first along +y (the game turns it): a spinning gold star dragging a gold-white trail."""
    def pulse(lo, hi, turns=2):
        return lambda ph: r(lo + (hi - lo) * (0.5 - 0.5 * math.cos(2 * math.pi * turns * ph)))

    parts = [
        part("haze", "fx/trail", [150, 420], GOLD_RIM, position=[[0, [0, -170]]],
             scale=looping(duration, lambda ph: [pulse(0.9, 1.1)(ph), 1])[::2],
             alpha=looping(duration, pulse(0.25, 0.38))[::2]),
        part("trail", "fx/trail", [64, 340], GOLD_FACE, position=[[0, [0, -140]]],
             scale=looping(duration, lambda ph: [pulse(0.85, 1.15, 3)(ph), 1])),
        part("core", "fx/trail", [24, 280], WHITE, position=[[0, [0, -110]]]),
    ]
    # Motes left behind by the head, each a quarter loop after the last; unseen where they wrap.
    for i in range(4):
        side = (-1 if i % 2 else 1) * (10 + 6 * i)
        def at(ph, i=i, side=side):
            q = (ph + i / 4) % 1
            return q, [r(side * q), r(-300 * q)]
        parts.append(part(f"mote{i}", "fx/twinkle" if i % 2 else "fx/dot", [30, 30] if i % 2 else [16, 16],
                          mix(GOLD_FACE, WHITE, 0.5),
                          position=looping(duration, lambda ph, at=at: at(ph)[1]),
                          scale=looping(duration, lambda ph, at=at: r(1.2 - at(ph)[0] * 0.8)),
                          alpha=looping(duration, lambda ph, at=at: r(min(1, at(ph)[0] * 6) * max(0, 1 - at(ph)[0] / 0.85)))))
    parts += [
        part("glow", "fx/glow", [150, 150], GOLD_FACE,
             scale=looping(duration, pulse(0.95, 1.15))[::2], alpha=[[0, 0.85]]),
        part("flare", "fx/twinkle", [130, 130], WHITE,
             scale=looping(duration, pulse(0.8, 1.05, 3))),
        part("star", "fx/star", [76, 76], WHITE, rotation=[[0, 0], [duration, -360]]),
    ]
    return {"duration": duration, "parts": parts}


def cut_effect(duration=1.0, snip=0.48):
    """Open scissors drop onto a link 40 below the centre, snap shut at `snip`, a flash and chips, gone by 1 s."""
    pivot, cut = [0, 26], [0, -38]
    open_angle = 32

    def blade(name, sprite, side):
        return part(name, sprite, [52, 130], WHITE,
                    position=[[0, [0, 70], "OutBack"], [0.18, pivot], [0.75, pivot, "InQuad"],
                              [r(duration), [0, 70]]],
                    scale=[[0, 0.5, "OutBack"], [0.18, 1], [r(snip), 1, "OutQuad"], [r(snip + 0.08), 1.08],
                           [r(snip + 0.2), 1]],
                    rotation=[[0, 0, "OutBack"], [0.2, open_angle * side], [r(snip - 0.14), open_angle * side + 4 * side, "InCubic"],
                              [r(snip), 0]],
                    alpha=[[0, 0], [0.08, 1], [0.75, 1, "InQuad"], [r(duration * 0.95), 0]])

    parts = [blade("bladeL", "fx/bladeL", -1), blade("bladeR", "fx/bladeR", 1)]
    parts += [
        part("flash", "fx/twinkle", [130, 130], WHITE, position=[[0, cut]],
             scale=[[0, 0], [r(snip - 0.01), 0.2, "OutBack"], [r(snip + 0.08), 1.3, "InQuad"], [r(snip + 0.3), 0.2]],
             rotation=[[0, 0], [r(snip + 0.3), 45]],
             alpha=[[0, 0], [r(snip - 0.01), 0], [r(snip), 1], [r(snip + 0.14), 1, "InQuad"], [r(snip + 0.3), 0]]),
        part("ring", "fx/ring", [120, 120], mix("#36D1F4", WHITE, 0.5), position=[[0, cut]],
             scale=[[0, 0.2], [r(snip), 0.2, "OutCubic"], [r(snip + 0.3), 1.4]],
             alpha=[[0, 0], [r(snip - 0.01), 0], [r(snip), 1], [r(snip + 0.1), 0.9, "InQuad"], [r(snip + 0.3), 0]]),
    ]
    # Chips of the link thrown sideways, then falling.
    for i, (dx, up, spin) in enumerate(((-95, 40, 300), (-55, 70, -240), (60, 65, 260), (100, 35, -320), (-20, 90, 200))):
        end = min(duration * 0.98, snip + 0.42 + 0.02 * i)
        top = snip + (end - snip) * 0.4
        parts.append(part(f"chip{i}", "fx/shard", [18, 18] if i % 2 else [24, 24], "#C9CEDF" if i % 2 else WHITE,
                          position=[[0, cut], [r(snip), cut, "OutQuad"],
                                    [r(top), [r(dx * 0.6), cut[1] + up]], [r(end), [dx, cut[1] - 30], "InQuad"]],
                          rotation=[[0, 0], [r(snip), 0], [r(end), spin]],
                          alpha=[[0, 0], [r(snip - 0.01), 0], [r(snip), 1], [r(end - 0.15), 1, "InQuad"], [r(end), 0]]))
    for i in range(4):
        rad = math.radians(20 + i * 90)
        parts.append(part(f"spark{i}", "fx/spark", [56, 18], mix(GOLD_FACE, WHITE, 0.5),
                          position=[[0, cut], [r(snip), cut, "OutCubic"],
                                    [r(snip + 0.25), [r(80 * math.cos(rad)), r(cut[1] + 80 * math.sin(rad))]]],
                          rotation=[[0, r(20 + i * 90)]],
                          alpha=[[0, 0], [r(snip - 0.01), 0], [r(snip), 1], [r(snip + 0.12), 1, "InQuad"], [r(snip + 0.25), 0]]))
    return {"duration": duration, "parts": parts}


def gift(duration=2.6, pop=1.45):
    """The box lands, shakes harder and harder, bursts open at `pop` with rays; the reward opens at 2 s."""
    box_at = 50  # the game puts the node 60 below the gift block; the box sits on the block

    def shakes(start, end, most):
        keys, n = [[0, 0], [r(start), 0]], 8
        for k in range(1, n + 1):
            t = start + (end - start) * k / n
            keys.append([r(t), r((most * k / n) * (1 if k % 2 else -1)), "InOutSine"])
        keys.append([r(end + 0.08), 0])
        return keys

    shake = shakes(0.35, 1.25, 12)
    squash = [[0, 0, "OutBack"], [0.3, 1], [1.25, 1, "InQuad"], [r(pop - 0.05), [1.18, 0.8], "OutBack"],
              [r(pop + 0.12), [0.92, 1.12]], [r(pop + 0.3), 1], [2.0, 1, "InQuad"], [2.35, 0.6]]
    parts = [
        part("halo", "fx/glow", [260, 260], GOLD_FACE, position=[[0, [0, box_at]]],
             scale=[[0, 0.4], [0.3, 0.8], [r(pop), 1.1, "OutQuad"], [r(pop + 0.3), 1.9], [r(duration), 2.1]],
             alpha=[[0, 0], [0.3, 0.35], [r(pop - 0.1), 0.6], [r(pop), 1], [2.1, 0.7, "InQuad"], [r(duration), 0]]),
        part("rays", "fx/starburst", [300, 300], GOLD_FACE, position=[[0, [0, box_at + 10]]],
             scale=[[0, 0.2], [r(pop), 0.2, "OutBack"], [r(pop + 0.3), 1.6], [r(duration), 1.9]],
             rotation=[[0, 0], [r(pop), 0], [r(duration), 80]],
             alpha=[[0, 0], [r(pop - 0.01), 0], [r(pop + 0.05), 0.95], [2.15, 0.85, "InQuad"], [r(duration), 0]]),
        part("raysWhite", "fx/starburst", [220, 220], WHITE, position=[[0, [0, box_at + 10]]],
             scale=[[0, 0.2], [r(pop), 0.2, "OutBack"], [r(pop + 0.35), 1.3], [r(duration), 1.5]],
             rotation=[[0, 11], [r(pop), 11], [r(duration), -50]],
             alpha=[[0, 0], [r(pop - 0.01), 0], [r(pop + 0.05), 0.8], [2.05, 0.6, "InQuad"], [r(duration - 0.1), 0]]),
        part("box", "fx/giftBox", [120, 100], WHITE, position=[[0, [0, box_at - 22]]],
             scale=squash, rotation=shake,
             alpha=[[0, 0], [0.1, 1], [2.05, 1, "InQuad"], [2.35, 0]]),
        part("lid", "fx/giftLid", [140, 96], WHITE,
             position=[[0, [0, box_at + 45]], [0.5, [0, box_at + 45]], [0.62, [0, box_at + 53]], [0.74, [0, box_at + 45]],
                       [0.9, [0, box_at + 57]], [1.02, [0, box_at + 45]], [1.14, [0, box_at + 60]], [1.26, [0, box_at + 45]],
                       [r(pop - 0.05), [0, box_at + 38], "OutQuad"], [r(pop + 0.45), [70, box_at + 250], "InQuad"],
                       [2.0, [95, box_at + 180]]],
             scale=[[0, 0, "OutBack"], [0.3, 1], [r(pop), 1], [2.0, 0.8]],
             rotation=shake[:-1] + [[r(pop), 0, "OutQuad"], [2.0, -50]],
             alpha=[[0, 0], [0.1, 1], [r(pop + 0.3), 1, "InQuad"], [2.0, 0]]),
        part("ring", "fx/ring", [200, 200], WHITE, position=[[0, [0, box_at + 10]]],
             scale=[[0, 0.2], [r(pop), 0.2, "OutCubic"], [r(pop + 0.45), 1.8]],
             alpha=[[0, 0], [r(pop - 0.01), 0], [r(pop), 1], [r(pop + 0.2), 0.8, "InQuad"], [r(pop + 0.45), 0]]),
    ]
    colours = [GOLD_FACE, "#FF4D6A", "#36D1F4", WHITE, "#6CF08A", "#FF7EB6"]
    for i in range(10):
        rad = math.radians(90 + i * 36 + (8 if i % 2 else -6))
        far = 190 if i % 3 else 150
        end = pop + (0.7 if i % 2 else 0.85)
        sprite, size = (("fx/star", [34, 34]) if i % 3 == 0 else ("fx/twinkle", [40, 40]) if i % 3 == 1
                        else ("fx/dot", [18, 18]))
        parts.append(part(f"confetti{i}", sprite, size, WHITE if sprite == "fx/star" else colours[i % len(colours)],
                          position=[[0, [0, box_at + 10]], [r(pop), [0, box_at + 10], "OutCubic"],
                                    [r(end), [r(far * math.cos(rad)), r(box_at + 10 + far * math.sin(rad))]]],
                          scale=[[0, 0.4], [r(pop), 0.4, "OutBack"], [r(pop + 0.15), 1.1], [r(end), 0.5]],
                          rotation=[[0, 0], [r(pop), 0], [r(end), 160 if i % 2 else -160]],
                          alpha=[[0, 0], [r(pop - 0.01), 0], [r(pop), 1], [r(end - 0.3), 1, "InQuad"], [r(end), 0]]))
    parts.append(part("flash", "fx/twinkle", [160, 160], WHITE, position=[[0, [0, box_at + 10]]],
                      scale=[[0, 0], [r(pop), 0.3, "OutBack"], [r(pop + 0.1), 1.5, "InQuad"], [r(pop + 0.4), 0.3]],
                      rotation=[[0, 0], [r(pop + 0.4), 45]],
                      alpha=[[0, 0], [r(pop - 0.01), 0], [r(pop), 1], [r(pop + 0.2), 1, "InQuad"], [r(pop + 0.4), 0]]))
    return {"duration": duration, "parts": parts}


def sign_gift_idle(duration=1.6):
    """The seventh day's box at rest: a slow bob and a soft glow, looping."""
    bob = looping(duration, lambda p: [0, r(6 * math.sin(2 * math.pi * p))])
    lid = looping(duration, lambda p: [0, r(52 + 7 * math.sin(2 * math.pi * p + 0.4))])
    return {"duration": duration, "parts": [
        part("halo", "fx/glow", [170, 170], GOLD_FACE, position=[[0, [0, 10]]],
             scale=looping(duration, lambda p: r(0.9 + 0.08 * math.sin(2 * math.pi * p))), alpha=[[0, 0.35]]),
        part("box", "fx/giftBox", [96, 80], WHITE, position=bob),
        part("lid", "fx/giftLid", [112, 76], WHITE, position=lid,
             rotation=looping(duration, lambda p: r(4 * math.sin(2 * math.pi * p)))),
    ]}


def sign_gift_open(duration=1.2, pop=0.55):
    """The box shakes, its lid flies off and a flash marks where the reward comes from (at 1 s)."""
    shake = [[0, 0]] + [[r(0.05 * k), (8 if k % 2 else -8), "InOutSine"] for k in range(1, 10)] + [[0.5, 0]]
    return {"duration": duration, "parts": [
        part("rays", "fx/starburst", [220, 220], GOLD_FACE, position=[[0, [0, 20]]],
             scale=[[0, 0.2], [r(pop), 0.2, "OutBack"], [r(pop + 0.3), 1.4], [r(duration), 1.6]],
             rotation=[[0, 0], [r(duration), 60]],
             alpha=[[0, 0], [r(pop - 0.01), 0], [r(pop + 0.05), 0.95], [r(duration), 0]]),
        part("box", "fx/giftBox", [96, 80], WHITE, position=[[0, [0, 0]]], rotation=shake,
             scale=[[0, 1], [r(pop - 0.05), [1.15, 0.85], "OutBack"], [r(pop + 0.15), 1], [r(duration), 0.8]],
             alpha=[[0, 1], [0.9, 1, "InQuad"], [r(duration), 0]]),
        part("lid", "fx/giftLid", [112, 76], WHITE,
             position=[[0, [0, 52]], [r(pop), [0, 52], "OutQuad"], [r(pop + 0.4), [50, 200]]],
             rotation=shake + [[r(pop + 0.4), -40]],
             alpha=[[0, 1], [r(pop + 0.2), 1, "InQuad"], [r(pop + 0.4), 0]]),
        part("flash", "fx/twinkle", [140, 140], WHITE, position=[[0, [0, 20]]],
             scale=[[0, 0], [r(pop), 0.3, "OutBack"], [r(pop + 0.1), 1.4, "InQuad"], [r(pop + 0.4), 0.3]],
             alpha=[[0, 0], [r(pop - 0.01), 0], [r(pop), 1], [r(pop + 0.4), 0]]),
    ]}


# ---------------------------------------------------------------- combo banner
BANNER = 2.5
# Cool to hot as the combo grows: (word, number shown, fill, font size, pop peak)
# The words are Chinese, shown in the player's language like every text (the English table has them).
COMBOS = [
    ("good", 3, "#7CE3FF", 84, 1.15, "不错！"),
    ("great", 4, "#6CF08A", 88, 1.18, "很棒！"),
    ("amazing", 5, "#FFE066", 84, 1.2, "厉害！"),
    ("perfect", 6, "#FFB830", 88, 1.22, "完美！"),
    ("awesome", 7, "#FF8A4C", 90, 1.25, "太棒了！"),
    ("fantastic", 8, "#FF5C7A", 76, 1.28, "无敌了！"),
]


def lettering(name, text, size, fill, outline, width, appear, peak, grow, y=0, face=None):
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
    if face:
        shadow["text"]["face"] = face
    shadow.update(curves(-7))
    word = {"name": name, "text": {"text": text, "size": size, "color": fill, "outline": outline,
                                   "outlineWidth": width}}
    if face:
        word["text"]["face"] = face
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
    for level, (word, _, fill, size, peak, text) in enumerate(COMBOS):
        outline = mix(fill, "#000000", 0.62)
        parts = [part("rays", "fx/starburst", [240, 240], fill,
                      scale=[[0, 0.2, "OutBack"], [0.3, 1.8 + 0.15 * level], [BANNER, 2.0 + 0.15 * level]],
                      rotation=[[0, 0], [BANNER, 40 + 8 * level]],
                      alpha=[[0, 0], [0.1, 0.45], [2.0, 0.35, "InQuad"], [BANNER, 0]])]
        # Chinese words are a few broad glyphs: a size up, so they fill the banner as the English do.
        parts += lettering("word", text, round(size * 1.15), fill, outline, 7, 0.0, peak, 1.0 + 0.02 * level,
                           face="chinese")
        # Spread as wide as the English word the table shows, the longer of the two.
        parts += twinkles(fill, 40 + (len(word) + 1) * size * 0.3)
        animations[word] = {"duration": BANNER, "parts": parts}
    return {"animations": animations}


def combo_number():
    animations = {}
    for level, (_, count, fill, _, peak, _) in enumerate(COMBOS):
        outline = mix(fill, "#000000", 0.62)
        size = 50 + 3 * level
        parts = lettering("number", f"连击 x{count}", size, WHITE, outline, 6, 0.2, peak, 1.0 + 0.02 * level,
                          face="chinese")
        animations[f"combo{count}"] = {"duration": BANNER, "parts": parts}
    return {"animations": animations}


def menu_effect(duration=8.0):
    """Slow lights drifting up the menu's sky; white, so the menu tints them by mode."""
    parts = []
    for i, (x, y, big) in enumerate(((-250, -520, 1.0), (210, -300, 0.8), (-90, -90, 0.6), (290, 120, 0.9),
                                      (-300, 300, 0.7), (60, 460, 1.0), (-170, 620, 0.6), (240, -640, 0.7))):
        size = r(90 * big)
        lift = 170 + 30 * (i % 3)
        phase = i / 8
        parts.append(part(f"light{i}", "fx/glow", [size, size], WHITE,
                          position=looping(duration, lambda ph, x=x, y=y, lift=lift, phase=phase:
                                           [r(x + 18 * math.sin(2 * math.pi * (ph + phase))),
                                            r(y + lift * math.sin(2 * math.pi * (ph + phase)))]),
                          alpha=looping(duration, lambda ph, phase=phase:
                                        r(0.35 + 0.3 * math.sin(2 * math.pi * (2 * ph + phase))))))
    for i, (x, y) in enumerate(((-200, 180), (180, 380), (-40, -360), (260, -120), (-280, -240), (20, 660))):
        phase = i / 6
        parts.append(part(f"twinkle{i}", "fx/twinkle", [44, 44], WHITE,
                          position=[[0, [x, y]]],
                          scale=looping(duration, lambda ph, phase=phase:
                                        r(max(0.0, math.sin(2 * math.pi * (3 * ph + phase))))),
                          rotation=[[0, 0], [duration, 180]]))
    return {"duration": duration, "parts": parts}


# ---------------------------------------------------------------- record celebration
# The word's curves run to the banner's end, so the celebration lasts as long.
FLAUNT = BANNER


def flaunt_show(fill, word, size, rays, face=None):
    """Rays open behind a crest of light, the word pops in over it, sparkles drift out."""
    outline = mix(fill, "#000000", 0.62)
    parts = [part("rays", "fx/starburst", [420, 420], fill,
                  scale=[[0, 0.2, "OutBack"], [0.4, rays], [FLAUNT, rays * 1.1]],
                  rotation=[[0, 0], [FLAUNT, 50]],
                  alpha=[[0, 0], [0.12, 0.6], [1.9, 0.5, "InQuad"], [FLAUNT, 0]]),
             part("glow", "fx/glow", [320, 320], mix(fill, WHITE, 0.4),
                  scale=[[0, 0.3, "OutCubic"], [0.35, 1.2], [FLAUNT, 1.3]],
                  alpha=[[0, 0], [0.1, 0.9], [1.9, 0.7, "InQuad"], [FLAUNT, 0]])]
    parts += sparks(10, 230, 0.9, [fill, WHITE, GOLD_FACE], start=40)
    parts += lettering("word", word, size, fill, outline, 8, 0.1, 1.25, 1.06, face=face)
    parts += twinkles(fill, 150)
    return {"duration": FLAUNT, "parts": parts}


def flaunt():
    # Chinese words, shown in the player's language like every text (the English table has them).
    return {"animations": {"animation2": flaunt_show(GOLD_FACE, "新纪录！", 92, 1.6, face="chinese"),
                           "animation": flaunt_show("#7CE3FF", "今日最佳！", 80, 1.3, face="chinese")}}


# ---------------------------------------------------------------- prize wheels
def wheel_lights(duration=1.2, bulbs=24, radius=262):
    """The rim's bulbs blink in two alternating sets while the wheel waits or turns."""
    parts = []
    for i in range(bulbs):
        t = math.radians(i * 360 / bulbs)
        x, y = r(radius * math.sin(t)), r(radius * math.cos(t))
        lit, dim = (1.0, 0.15) if i % 2 == 0 else (0.15, 1.0)
        parts.append(part(f"bulb{i}", "fx/glow", [34, 34], GOLD_FACE if i % 2 else WHITE,
                          position=[[0, [x, y]]],
                          alpha=[[0, lit], [duration / 2 - 0.05, lit], [duration / 2, dim],
                                 [duration - 0.05, dim], [duration, lit]]))
    return {"duration": duration, "parts": parts}


def prize_shine(duration=4.0):
    """Slow rays turning behind a prize, with a breathing glow."""
    return {"duration": duration, "parts": [
        part("rays", "fx/starburst", [420, 420], GOLD_FACE, rotation=[[0, 0], [duration, 360]],
             alpha=[[0, 0.55]]),
        part("glow", "fx/glow", [260, 260], WHITE,
             scale=looping(duration, lambda ph: r(1.0 + 0.12 * math.sin(2 * math.pi * 2 * ph))),
             alpha=[[0, 0.6]])]}
# ---------------------------------------------------------------- prop unlocks
PROP_HALO = 1.6


def prop_star():
    """A gold halo breathing behind a newly unlocked prop, with sparkles circling it; loops."""
    parts = [part("halo", "fx/glow", [260, 260], GOLD_FACE,
                  scale=looping(PROP_HALO, lambda t: r(1.0 + 0.12 * math.sin(2 * math.pi * t))),
                  alpha=looping(PROP_HALO, lambda t: r(0.75 + 0.2 * math.sin(2 * math.pi * t))))]
    for i in range(4):
        phase = i / 4
        parts.append(part(f"sparkle{i}", "fx/twinkle", [44, 44], mix(GOLD_FACE, WHITE, 0.4),
                          # a flat orbit: the window's words sit close above and under the prop
                          position=looping(PROP_HALO, lambda t, p=phase: [
                              r(95 * math.cos(2 * math.pi * (t + p))), r(60 * math.sin(2 * math.pi * (t + p)))]),
                          alpha=looping(PROP_HALO, lambda t, p=phase: r(0.5 + 0.5 * math.sin(2 * math.pi * (2 * t + p))))))
    return {"animations": {"animation": {"duration": PROP_HALO, "parts": parts}}}


def prop_unlock(duration=0.7):
    """The prop lands on its button: a gold ring and sparks, over in 0.7 s."""
    parts = [part("glow", "fx/glow", [200, 200], GOLD_FACE,
                  scale=[[0, 0.4, "OutQuad"], [0.2, 1.3]],
                  alpha=[[0, 1], [0.2, 0.9, "InQuad"], [r(duration), 0]]),
             part("ring", "fx/ring", [200, 200], WHITE,
                  scale=[[0, 0.3, "OutCubic"], [r(duration * 0.8), 1.4]],
                  alpha=[[0, 1], [r(duration * 0.4), 0.8, "InQuad"], [r(duration * 0.8), 0]])]
    parts += sparks(8, 120, duration, [GOLD_FACE, WHITE])
    return {"animations": {"animation": {"duration": duration, "parts": parts}}}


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
               write("comboWord", combo_word()), write("comboNumber", combo_number()),
               write("starSkill", {"animations": {"wujiao": star_beam()}}),
               write("cutEffect", {"animations": {"animation": cut_effect()}}),
               write("gift", {"animations": {"gift": gift()}}),
               write("signGift", {"animations": {"gift2": sign_gift_idle(), "gift": sign_gift_open()}}),
               write("menuEffect", {"animations": {"idle": menu_effect()}}),
               write("flaunt", flaunt()),
               write("wheelLights", {"animations": {"idle": wheel_lights()}}),
               write("prizeShine", {"animations": {"idle": prize_shine()}}),
               write("propStar", prop_star()), write("propUnlock", prop_unlock())]
    print("effects under assets/FX: " + ", ".join(written))


if __name__ == "__main__":
    main()
