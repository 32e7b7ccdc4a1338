#!/usr/bin/env python3
"""Writes assets/Image/common/startBg.svg: the night-sky gradient with a loose
scatter of faint rounded squares (a hint of blocks), the same every run."""
import os
import random

W, H = 720, 1600
BLOCK_TINTS = ["#6FCF97", "#56CCF2", "#BB6BD9", "#F2994A", "#F2C94C", "#FF7EB6"]


def main():
    rng = random.Random(20)
    out = []
    out.append(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">')
    # SDL_image flattens gradients given in bare fractions: percentages and
    # user-space coordinates only.
    out.append('<defs>')
    out.append('<linearGradient id="sky" x1="0%" y1="0%" x2="0%" y2="100%">'
               '<stop offset="0%" stop-color="#151A33"/><stop offset="100%" stop-color="#262C57"/>'
               '</linearGradient>')
    out.append('</defs>')
    out.append(f'<rect x="0" y="0" width="{W}" height="{H}" fill="url(#sky)"/>')
    cell = 120
    for row in range(H // cell + 1):
        for col in range(W // cell + 1):
            if rng.random() < 0.45:
                continue
            size = rng.uniform(34, 92)
            cx = col * cell + cell / 2 + rng.uniform(-30, 30) + (cell / 2 if row % 2 else 0)
            cy = row * cell + cell / 2 + rng.uniform(-30, 30)
            angle = rng.uniform(-18, 18)
            r = size * 0.18
            x, y = cx - size / 2, cy - size / 2
            tf = f'transform="rotate({angle:.1f} {cx:.1f} {cy:.1f})"'
            kind = rng.random()
            if kind < 0.15:
                tint = rng.choice(BLOCK_TINTS)
                paint = f'fill="{tint}" fill-opacity="{rng.uniform(0.05, 0.08):.3f}"'
            elif kind < 0.55:
                paint = (f'fill="none" stroke="#FFFFFF" stroke-width="3" '
                         f'stroke-opacity="{rng.uniform(0.035, 0.06):.3f}"')
            else:
                paint = f'fill="#FFFFFF" fill-opacity="{rng.uniform(0.02, 0.04):.3f}"'
            out.append(f'<rect x="{x:.1f}" y="{y:.1f}" width="{size:.1f}" height="{size:.1f}" '
                       f'rx="{r:.1f}" {tf} {paint}/>')
    out.append('</svg>')
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    path = os.path.join(root, "assets", "Image", "common", "startBg.svg")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
