#!/usr/bin/env python3
"""Draws the application icon for the desktop's icon theme.

Run from anywhere: `python3 assets/make_icons.py`. It rewrites
assets/icons/hicolor/<N>x<N>/apps/tarrik.png for every size the desktop
asks for. Like make_assets.py, whose drawing it reuses, it depends on
nothing else, and the files are committed.

Every size stays pixel art with hard edges: 16 and 32 are drawn for their
size, 48 and up show the window icon's picture (the man pushing a crate)
enlarged by a whole factor, so no pixel is ever blurred by resampling.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_assets as art  # noqa: E402

SIZES = [16, 32, 48, 64, 128, 256]

# The man facing right with his arms out, for the two small sizes.
MAN_32 = [
    "...KKKKK...",
    "..KHHhhHK..",
    ".KHHhHHHHK.",
    ".KHHHHHSSK.",
    ".KHHHSSKSK.",
    ".KHHSSSSSSK",
    "..KsSSSSSK.",
    "...KKKKKK..",
    "...KRRRK...",
    "..KRLRRRSSK",
    "..KRLRRRSsK",
    "..KrRRRKKK.",
    "...KrrrK...",
    "...KPPPK...",
    "..KPPKPPK..",
    ".KPPK.KPPK.",
    ".KEEK..KEEK",
    ".KKKK..KKKK",
]

MAN_16 = [
    "..KKK..",
    ".KHHHK.",
    "KHHHSSK",
    "KHHSKSK",
    ".KSSSK.",
    ".KRRRSS",
    ".KRRRK.",
    "..KPPK.",
    ".KPKPK.",
    "KPK.KPK",
    "KEK.KEK",
]

# A crate small enough for 16 pixels: frame with a lit rim, X brace.
CRATE_9 = [
    "KKKKKKKKK",
    "KLLLLLLLK",
    "KLLDDDLDK",
    "KLDLDLDDK",
    "KLDDLDDDK",
    "KLDLDLDDK",
    "KLLDDDLDK",
    "KDDDDDDDK",
    "KKKKKKKKK",
]

CRATE = dict(art.CRATE_YELLOW)
MAN = dict(art.MAN_COLOURS)


def small_icon(size, man_rows, crate, man_at, crate_at, ground):
    """The man against the crate on a soft ground shadow; ground is the
    shadow's centre and half axes, in pixels."""
    pixels = [(0, 0, 0, 0)] * (size * size)
    cx, cy, rx, ry = ground
    shadow = art.Grid(size, size)
    art.paint(shadow, art.mask_of(size, size, lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0), "s")
    art.over(pixels, size, art.rgba_of(shadow, art.ICON_COLOURS), size, 0, 0)
    art.over(pixels, size, art.rgba_of(crate, CRATE), crate.w, *crate_at)
    man = art.sprite(man_rows)
    art.over(pixels, size, art.rgba_of(man, MAN), man.w, *man_at)
    return pixels


def cropped(pixels, width):
    """The smallest rectangle holding every drawn pixel: (pixels, w, h)."""
    drawn = [(i % width, i // width) for i, p in enumerate(pixels) if p[3]]
    x0, x1 = min(x for x, _ in drawn), max(x for x, _ in drawn)
    y0, y1 = min(y for _, y in drawn), max(y for _, y in drawn)
    w, h = x1 - x0 + 1, y1 - y0 + 1
    return [pixels[(y0 + y) * width + x0 + x] for y in range(h) for x in range(w)], w, h


def centred(pixels, width, size, factor):
    """Crops the picture, enlarges it by a whole factor (each pixel becomes a
    factor x factor block) and centres it on a size x size canvas."""
    picture, w, h = cropped(pixels, width)
    if w * factor > size or h * factor > size:
        raise ValueError("the picture does not fit %d pixels at %dx" % (size, factor))
    ox, oy = (size - w * factor) // 2, (size - h * factor) // 2
    out = [(0, 0, 0, 0)] * (size * size)
    for y in range(h * factor):
        for x in range(w * factor):
            out[(oy + y) * size + ox + x] = picture[(y // factor) * w + x // factor]
    return out


def icon(size):
    if size == 16:
        pixels = small_icon(16, MAN_16, art.sprite(CRATE_9), (0, 2), (7, 4), (8.0, 13.5, 7.5, 1.4))
        return centred(pixels, 16, 16, 1)
    if size == 32:
        pixels = small_icon(32, MAN_32, art.crate_grid(20), (1, 9), (11, 7), (16.0, 27.0, 15.0, 2.2))
        return centred(pixels, 32, 32, 1)
    # 48 and 64 show the window icon's pixels as they are, 128 doubles
    # them and 256 takes four of each: one size of picture in the frame.
    return centred(art.application_icon(), art.APP_ICON, size, max(1, size // 64))


def build():
    return {"icons/hicolor/%dx%d/apps/tarrik.png" % (n, n): art.png_bytes(n, n, icon(n)) for n in SIZES}


def main():
    art.write(build())
    return 0


if __name__ == "__main__":
    sys.exit(main())
