#!/usr/bin/env python3
"""Draws and synthesizes Tarrik's built-in pictures, sounds and icons.

Run from anywhere: `python3 assets/make_assets.py`. It rewrites every file
under assets/pictures, assets/sounds and assets/icons. The output depends on
nothing but this file (noise comes from a fixed-seed generator), so a second
run reproduces the committed files byte for byte and the build never needs
Python.
"""

import io
import math
import os
import struct
import sys
import wave
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# --------------------------------------------------------------------------
# File writers

def lzw_compress(indices, min_code_size):
    """GIF flavour of LZW: variable code width, LSB-first bit packing."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, width):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += width
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    width = min_code_size + 1
    table = {}
    next_code = end + 1
    emit(clear, width)
    prefix = None
    for k in indices:
        if prefix is None:
            prefix = k
            continue
        key = (prefix, k)
        if key in table:
            prefix = table[key]
            continue
        emit(prefix, width)
        if next_code < 4096:
            table[key] = next_code
            # The decoder adds its entries one code later than we do, so it
            # widens its codes only once the entry numbered 2^width exists.
            if next_code == (1 << width) and width < 12:
                width += 1
            next_code += 1
        else:
            # Table full: start over rather than keep a stale dictionary.
            emit(clear, width)
            table = {}
            width = min_code_size + 1
            next_code = end + 1
        prefix = k
    if prefix is not None:
        emit(prefix, width)
    emit(end, width)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def gif_bytes(width, height, palette, pixels, transparent_index=None):
    """A single-image GIF with a global colour table.

    GIF87a unless a transparent colour is wanted, which needs the graphic
    control extension of GIF89a. The table is padded to a power of two.
    """
    size_field = 0
    while (2 << size_field) < len(palette):
        size_field += 1
    entries = 2 << size_field
    assert entries <= 256 and len(pixels) == width * height
    table = bytearray()
    for rgb in palette:
        table += bytes(rgb)
    table += bytes(3 * (entries - len(palette)))
    min_code_size = max(2, size_field + 1)

    version = b"GIF87a" if transparent_index is None else b"GIF89a"
    out = bytearray(version)
    out += struct.pack("<HHBBB", width, height, 0x80 | (size_field << 4) | size_field, 0, 0)
    out += table
    if transparent_index is not None:
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 0x01, 0, transparent_index, 0)
    out += struct.pack("<BHHHHB", 0x2C, 0, 0, width, height, 0)
    out.append(min_code_size)
    data = lzw_compress(pixels, min_code_size)
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    out.append(0x3B)
    return bytes(out)


def png_bytes(width, height, rgba):
    """Truecolour-with-alpha PNG; rgba is a flat list of (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for r, g, b, a in rgba[y * width:(y + 1) * width]:
            raw += bytes((r, g, b, a))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def wav_bytes(rate, samples):
    """8-bit unsigned mono PCM; samples are floats in [-1, 1]."""
    if len(samples) % 2:
        # An odd-sized RIFF chunk needs a pad byte, which the wave module
        # does not write; one more sample of silence keeps the file valid.
        samples = list(samples) + [0.0]
    levels = [128 + int(round(s * 127)) for s in samples]
    # Refuse rather than clamp: a clamped sample is a clipped one.
    if min(levels) < 1 or max(levels) > 254:
        raise ValueError("sample out of range: the sound would clip")
    frames = bytes(levels)
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        w.writeframes(frames)
    return buffer.getvalue()


# --------------------------------------------------------------------------
# Raster helpers. A picture is a grid of one-character colour keys; a
# palette maps keys to colours. None means "nothing drawn here".

class Grid:
    def __init__(self, width, height, fill=None):
        self.w = width
        self.h = height
        self.px = [[fill] * width for _ in range(height)]

    def set(self, x, y, key):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = key

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                k = other.px[y][x]
                if k is not None:
                    self.set(ox + x, oy + y, k)

    def mirrored(self):
        g = Grid(self.w, self.h)
        g.px = [row[::-1] for row in self.px]
        return g

    def keys(self):
        return [k for row in self.px for k in row]


def sprite(rows, transparent="."):
    """A grid from text rows; the transparent character draws nothing."""
    width = max(len(r) for r in rows)
    g = Grid(width, len(rows))
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != transparent and ch != " ":
                g.px[y][x] = ch
    return g


def mask_of(width, height, inside):
    """Pixels whose centres satisfy inside(x, y)."""
    return {(x, y) for y in range(height) for x in range(width)
            if inside(x + 0.5, y + 0.5)}


def outline_of(mask, diagonal=True):
    """The one-pixel ring just outside a mask."""
    steps = [(1, 0), (-1, 0), (0, 1), (0, -1)]
    if diagonal:
        steps += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
    ring = set()
    for x, y in mask:
        for dx, dy in steps:
            p = (x + dx, y + dy)
            if p not in mask:
                ring.add(p)
    return ring


def paint_lit(grid, mask, light, mid, dark):
    """Fills a mask lit from the top left: upper and left rims light,
    lower and right rims dark, the rest mid."""
    for x, y in mask:
        key = mid
        if (x, y + 1) not in mask or (x + 1, y) not in mask:
            key = dark
        if (x, y - 1) not in mask or (x - 1, y) not in mask:
            key = light
        grid.set(x, y, key)


def paint(grid, pixels, key):
    for x, y in pixels:
        grid.set(x, y, key)


# --------------------------------------------------------------------------
# Scene tiles, 30 x 30. Light falls from the top left everywhere.

TILE = 30

# Blue bricks: shared by the floor, the goal and both crates, so a crate
# never shows a seam against the floor.
FLOOR_COLOURS = [
    ("1", (16, 22, 58)),     # mortar, also every shadow cast on the floor
    ("2", (36, 56, 128)),    # brick, lower rim
    ("3", (52, 82, 170)),    # brick face
    ("4", (88, 126, 212)),   # brick, upper rim
]

# Row heights add up to 30 and come in an even number, so that the
# half-brick offsets alternate without a break from one tile to the next.
BRICK_ROWS = [8, 7, 8, 7]
BRICK_WIDTH = 15


def floor_grid():
    g = Grid(TILE, TILE)
    top = 0
    for row, height in enumerate(BRICK_ROWS):
        offset = 0 if row % 2 == 0 else 7
        for y in range(top, top + height):
            for x in range(TILE):
                u = (x - offset) % BRICK_WIDTH     # position inside the brick
                v = y - top
                if u == BRICK_WIDTH - 1 or v == height - 1:
                    key = "1"
                elif v == 0 or u == 0:
                    key = "4"
                elif v == height - 2 or u == BRICK_WIDTH - 2:
                    key = "2"
                else:
                    key = "3"
                g.set(x, y, key)
        top += height
    # A worn chip in some bricks keeps the floor from looking like wallpaper
    # without adding noise.
    for x, y in [(4, 3), (5, 3), (19, 10), (26, 18), (27, 18), (11, 25)]:
        g.set(x, y, "2")
    return g


WALL_COLOURS = [
    ("m", (30, 30, 36)),     # mortar
    ("0", (64, 64, 74)),     # stone, lower rim
    ("1", (98, 98, 108)),    # stone, shade
    ("2", (132, 132, 142)),  # stone face
    ("3", (164, 164, 172)),  # stone, lit
    ("4", (204, 204, 210)),  # stone, upper rim
    ("5", (236, 236, 240)),  # glint on the corner facing the light
]

# Each course of stones: (first row, height, [(first column, width)]).
# Stones that cross the right edge carry on at the left, so walls tile.
WALL_COURSES = [
    (0, 10, [(0, 14), (15, 14)]),
    (10, 10, [(7, 14), (22, 14)]),
    (20, 10, [(12, 13), (26, 15)]),
]
WALL_PITS = [(5, 4), (20, 6), (12, 14), (27, 15), (18, 24), (4, 23)]


def wall_grid():
    g = Grid(TILE, TILE, "m")
    for top, height, stones in WALL_COURSES:
        inner = height - 1               # the last row is mortar
        for left, width in stones:
            for v in range(inner):
                for u in range(width):
                    corner = (u in (0, width - 1)) and (v in (0, inner - 1))
                    if corner:
                        continue         # chiselled corners
                    if v == 0 or u == 0:
                        key = "4"
                    elif v == inner - 1 or u == width - 1:
                        key = "0"
                    elif v == inner - 2 or u == width - 2:
                        key = "1"
                    elif v == 1 or u == 1:
                        key = "3"
                    else:
                        key = "2"
                    g.set((left + u) % TILE, top + v, key)
            g.set((left + 1) % TILE, top + 1, "5")
    for x, y in WALL_PITS:
        g.set(x, y, "1")
        g.set(x + 1, y + 1, "3")
    return g


def background_grid():
    return Grid(TILE, TILE, "k")


CRATE_YELLOW = [
    ("K", (70, 40, 6)),      # outline
    ("D", (176, 112, 14)),   # shade
    ("M", (234, 178, 34)),   # face
    ("L", (252, 228, 118)),  # light
]


def crate_grid(size):
    """A wooden crate with a framed panel and an X brace, size x size,
    drawn in the keys K D M L (outline, shade, face, light)."""
    g = Grid(size, size)
    last = size - 1
    frame = max(3, size // 7)        # plank width of the frame
    inner_lo, inner_hi = frame + 1, last - frame - 1
    for y in range(size):
        for x in range(size):
            if x in (0, last) or y in (0, last):
                key = "K"
            elif x < inner_lo or x > inner_hi or y < inner_lo or y > inner_hi:
                # frame planks, raised: lit on the outer upper-left rim
                if x == 1 or y == 1:
                    key = "L"
                elif x == last - 1 or y == last - 1:
                    key = "D"
                elif x in (inner_lo - 1, inner_hi + 1) or y in (inner_lo - 1, inner_hi + 1):
                    key = "K"
                else:
                    key = "M"
            else:
                # recessed panel of vertical boards
                key = "D" if (x - inner_lo) % 4 == 3 else "M"
                if y == inner_lo or x == inner_lo:
                    key = "D"        # the frame's shadow on the panel
            g.set(x, y, key)
    # the X brace across the panel, lit on its upper edge
    span = inner_hi - inner_lo
    for y in range(inner_lo, inner_hi + 1):
        for x in range(inner_lo, inner_hi + 1):
            a = (x - inner_lo) - (y - inner_lo)          # falling diagonal
            b = (x - inner_lo) + (y - inner_lo) - span   # rising diagonal
            for d in (a, b):
                if abs(d) <= 1:
                    g.set(x, y, "L" if d == -1 else "M")
                elif abs(d) == 2:
                    g.set(x, y, "K")
    # nail heads where the planks meet
    for x, y in [(2, 2), (last - 2, 2), (2, last - 2), (last - 2, last - 2)]:
        g.set(x, y, "K")
    return g


def crate_tile():
    g = floor_grid()
    size = 26
    for y in range(3, 3 + size):
        for x in range(3, 3 + size):
            g.set(x, y, "1")         # shadow cast down and right
    g.blit(crate_grid(size), 1, 1)
    return g


# The goal is a socket in the floor the size of a box, framed by a painted
# line: a place where a box belongs, not a thing to pick up. A box on a goal
# sits down in the socket, inside the line.
MARK_COLOURS = [
    ("Y", (255, 206, 48)),   # the painted frame
]
MARK_OUTER = (3, 26)         # the frame's outer square, first and last pixel
MARK_LINE = 2                # the frame's width
SOCKET = (MARK_OUTER[0] + MARK_LINE, MARK_OUTER[1] - MARK_LINE)


def goal_grid():
    g = floor_grid()
    lo, hi = MARK_OUTER
    for y in range(lo, hi + 1):
        for x in range(lo, hi + 1):
            g.set(x, y, "Y")
    lo, hi = SOCKET
    for y in range(lo, hi + 1):
        for x in range(lo, hi + 1):
            if x < lo + 2 or y < lo + 2:
                key = "1"            # the rim's shadow: light falls from the top left
            elif x == hi or y == hi:
                key = "4"            # the lit far lip
            else:
                key = "2"
            g.set(x, y, key)
    return g


# The box on a goal is red, and the light on it is the frame's yellow: one
# colour fewer keeps the picture within eight.
CRATE_RED = [
    ("K", (64, 8, 12)),
    ("D", (150, 26, 30)),
    ("M", (212, 54, 46)),
]


def box_on_goal_grid():
    g = goal_grid()
    lo, hi = SOCKET
    crate = crate_grid(hi - lo + 1)
    crate.px = [["Y" if k == "L" else k for k in row] for row in crate.px]
    g.blit(crate, lo, lo)
    return g


SCENE = [
    # file name, grid maker, palette
    # GIF's smallest colour table has two entries; the background uses one.
    ("1_background.gif", background_grid, [("k", (0, 0, 0)), ("w", (255, 255, 255))]),
    ("2_wall.gif", wall_grid, WALL_COLOURS),
    ("3_floor.gif", floor_grid, FLOOR_COLOURS),
    ("4_box.gif", crate_tile, FLOOR_COLOURS + CRATE_YELLOW),
    ("5_goal.gif", goal_grid, FLOOR_COLOURS + MARK_COLOURS),
    ("6_box_on_goal.gif", box_on_goal_grid, FLOOR_COLOURS + CRATE_RED + MARK_COLOURS),
]


# --------------------------------------------------------------------------
# The man. He is drawn on a transparent background, so the game shows
# whatever he stands on (floor or goal) round him. His own twelve colours,
# a shadow and the transparent entry fill a table of sixteen.

MAN_TRANSPARENT = "_"

MAN_COLOURS = [
    (MAN_TRANSPARENT, (255, 0, 255)),
    ("1", (16, 22, 58)),     # his shadow, the floor's mortar colour
    ("K", (26, 20, 30)),     # outline
    ("H", (108, 58, 24)),    # hair
    ("h", (168, 102, 44)),   # hair, lit
    ("S", (252, 206, 160)),  # skin
    ("s", (214, 146, 104)),  # skin, shade
    ("W", (255, 255, 255)),  # glint in the eyes, buttons
    ("R", (218, 50, 42)),    # shirt
    ("r", (146, 26, 34)),    # shirt, shade
    ("L", (252, 124, 94)),   # shirt, lit
    ("P", (118, 78, 42)),    # trousers
    ("p", (78, 48, 26)),     # trousers, shade
    ("E", (92, 58, 50)),     # shoes
]

HEAD_FRONT = [
    "....KKKKKKKK....",
    "..KKHHHhhHHHKK..",
    ".KHHHhhhhHHHHHK.",
    ".KHHhhHHHHHHHHK.",
    "KHHhHHHHHHHHHHHK",
    "KHHHHHHHHHHHHHHK",
    "KHHSSHHSSSHHSHHK",
    "KHSSSSSSSSSSSSHK",
    "KHSSKWSSSSKWSSHK",
    "KHSSKKSSSSKKSSHK",
    ".KSSSSSSSSSSSSK.",
    ".KsSSSSssSSSSsK.",
    "..KssSSSSSSssK..",
    "...KKKKKKKKKK...",
]

HEAD_BACK = [
    "....KKKKKKKK....",
    "..KKHHHhhHHHKK..",
    ".KHHHhhhhHHHHHK.",
    ".KHHhhHHHHHHHHK.",
    "KHHhHHHHHHHHHHHK",
    "KHHhHHHHHhHHHHHK",
    "KHHHHHHHhHHHHHHK",
    "KHHHHHHHHHHHHHHK",
    "KSHHHHHHHHHHHHSK",
    "KsHHHHHHHHHHHHsK",
    ".KHHHHHhHHHHHHK.",
    ".KHHHHHHHHHHHHK.",
    "..KHHHHHHHHHHK..",
    "...KKKsSSsKKK...",
]

# Front and back share the body; the second frame is the first mirrored,
# which swaps the planted and the lifted leg and the arms with them.
BODY_FRONT_A = [
    "..KRRRRRRRRRRK..",
    ".KRLRRRRRRRRRrK.",
    ".KRLrRRWRRRrRrK.",
    ".KRLrRRRRRRrRrK.",
    ".KSSrRRWRRRrRrK.",
    ".KSsKrrrrrrKSSK.",
    "..KKKPPPPPPKSsK.",
    "....KPPPPPPKKK..",
    "....KPPKKPPK....",
    "....KPpKKEEEK...",
    "...KEEEK.KKKK...",
    "...KKKKK........",
]

BODY_BACK_A = [
    "..KRRRRRRRRRRK..",
    ".KRLRRRRRRRRRrK.",
    ".KRLrRRRRRRrRrK.",
    ".KRLrRRRrRRrRrK.",
    ".KSSrRRRrRRrRrK.",
    ".KSsKrrrrrrKSSK.",
    "..KKKPPPPPPKSsK.",
    "....KPPPPPPKKK..",
    "....KPPKKPPK....",
    "....KPpKKEEEK...",
    "...KEEEK.KKKK...",
    "...KKKKK........",
]

HEAD_LEFT = [
    "...KKKKKKK......",
    ".KKHHHhhHHKK....",
    "KHHHhhhHHHHHK...",
    "KHHhHHHHHHHHHK..",
    "KHhHHHHHHHHHHK..",
    "KHHHHHHHHHHHHHK.",
    "KHSSHSHHHHHHHHK.",
    "KSSSSSSHHHHHHHK.",
    "KSKWSSSHsSHHHHK.",
    "KSKKSSSHssHHHHK.",
    "SSSSSSSSSsHHHK..",
    "KSSSSSSSSSHHHK..",
    ".KsSSSSSssHHK...",
    "..KKKKKKKKKK....",
]

# Walking left: legs apart with the arm swung forward, then legs passing
# with the arm down.
BODY_LEFT_A = [
    "....KRRRRRRK....",
    "...KRRLLRRRrK...",
    "..KSKRLRRRRrK...",
    "..KSSKRRRRRrK...",
    "...KKRRRRRrrK...",
    "....KrrrrrrrK...",
    "....KPPPPPPPK...",
    "...KPPPKKPPPpK..",
    "..KPPpK..KPPpK..",
    ".KEEEK....KPpK..",
    ".KKKK....KEEEK..",
    ".........KKKK...",
]

BODY_LEFT_B = [
    "....KRRRRRRK....",
    "...KRRLLRRRrK...",
    "...KRLKRRRRrK...",
    "...KRLKRRRRrK...",
    "...KRLKRRRRrK...",
    "...KrSSKrrrrK...",
    "....KSsKPPPPK...",
    ".....KKPPPPpK...",
    "......KPPPpK....",
    "......KPPPpK....",
    ".....KEEEEEK....",
    ".....KKKKKK.....",
]


def man_figure(head, body):
    g = Grid(16, 26)
    g.blit(sprite(head), 0, 0)
    g.blit(body, 0, len(head))
    return g


def man_figures():
    """The eight figures in the store's field order: up, down, left, right,
    two frames each."""
    def pair(head, body_a, body_b=None):
        a = sprite(body_a)
        b = sprite(body_b) if body_b else a.mirrored()
        return [man_figure(head, a), man_figure(head, b)]
    up = pair(HEAD_BACK, BODY_BACK_A)
    down = pair(HEAD_FRONT, BODY_FRONT_A)
    left = pair(HEAD_LEFT, BODY_LEFT_A, BODY_LEFT_B)
    right = [f.mirrored() for f in left]
    return up + down + left + right


def man_tile(figure):
    g = Grid(TILE, TILE, MAN_TRANSPARENT)
    # His shadow lies just below his feet, clear of a goal's frame. GIF has
    # no half-transparency: every other pixel of it is left clear, so it
    # darkens the ground without hiding it.
    shadow = mask_of(TILE, TILE, lambda x, y: ((x - 15.0) / 7.5) ** 2
                     + ((y - 28.0) / 1.3) ** 2 <= 1.0)
    paint(g, {(x, y) for x, y in shadow if (x + y) % 2 == 0}, "1")
    g.blit(figure, 7, 2)
    return g


# --------------------------------------------------------------------------
# Toolbar icons, 16 x 16 with alpha, and the application icon.

ICON_COLOURS = {
    "K": (30, 30, 40, 255),      # outline
    "W": (255, 255, 255, 255),
    "g": (214, 214, 222, 255),
    "G": (158, 158, 170, 255),
    "D": (96, 96, 110, 255),
    "b": (150, 206, 255, 255),
    "B": (56, 132, 226, 255),
    "N": (26, 70, 156, 255),
    "y": (255, 242, 150, 255),
    "Y": (248, 202, 44, 255),
    "O": (200, 132, 20, 255),
    "r": (255, 148, 124, 255),
    "R": (222, 52, 44, 255),
    "M": (140, 22, 32, 255),
    "e": (156, 232, 124, 255),
    "E": (62, 170, 62, 255),
    "F": (28, 100, 44, 255),
    "t": (226, 168, 104, 255),
    "T": (164, 100, 46, 255),
    "U": (100, 58, 26, 255),
    "p": (246, 150, 196, 255),
    "v": (144, 84, 206, 255),
    "s": (0, 0, 0, 90),          # soft shadow under the application icon
}

ICON = 16


def outlined(g, mask, light, mid, dark, edge="K"):
    paint(g, outline_of(mask), edge)
    paint_lit(g, mask, light, mid, dark)


def arc_arrow(cx, cy, r_in, r_out, start, stop, clockwise, head_length, head_spread=1.9):
    """A ring sector from angle start to stop (degrees, counter-clockwise,
    y up) with an arrowhead on one end: on stop when the arrow runs
    counter-clockwise, on start when it runs clockwise."""
    lo, hi = math.radians(start), math.radians(stop)
    end = lo if clockwise else hi
    sign = 1.0 if clockwise else -1.0
    tx, ty = sign * math.sin(end), sign * math.cos(end)   # y down
    rx, ry = math.cos(end), -math.sin(end)
    mid = (r_in + r_out) / 2
    bx, by = cx + mid * rx, cy + mid * ry
    half = (r_out - r_in) / 2 + head_spread

    def inside(x, y):
        dx, dy = x - cx, y - cy
        angle = math.atan2(-dy, dx)
        while angle < lo:
            angle += 2 * math.pi
        arc = r_in <= math.hypot(dx, dy) <= r_out and angle <= hi
        along = (x - bx) * tx + (y - by) * ty
        across = (x - bx) * rx + (y - by) * ry
        head = -0.5 <= along <= head_length and abs(across) <= half * (1 - along / head_length)
        return arc or head
    return inside


def icon_undo():
    g = Grid(ICON, ICON)
    inside = arc_arrow(9.0, 10.0, 3.0, 5.5, -10, 180, clockwise=False,
                       head_length=5.0, head_spread=2.6)
    outlined(g, mask_of(ICON, ICON, inside), "b", "B", "N")
    return g


def icon_restart():
    g = Grid(ICON, ICON)
    inside = arc_arrow(8.0, 8.5, 3.2, 6.0, 80, 345, clockwise=True, head_length=4.0)
    outlined(g, mask_of(ICON, ICON, inside), "e", "E", "F")
    return g


def icon_sound():
    g = Grid(ICON, ICON)

    def speaker(x, y):
        box = 1.0 <= x <= 4.5 and 5.5 <= y <= 10.5
        cone = 4.5 <= x <= 8.5 and abs(y - 8.0) <= 2.5 + (x - 4.5) * 3.0 / 4.0
        return box or cone
    outlined(g, mask_of(ICON, ICON, speaker), "g", "G", "D")
    for radius in (3.2, 5.6):
        wave_mask = mask_of(ICON, ICON, lambda x, y: abs(math.hypot(x - 9.0, y - 8.0) - radius) <= 0.6
                            and x > 9.5 and abs(y - 8.0) <= (x - 9.0) * 1.3)
        paint(g, wave_mask, "B")
    return g


def icon_choose_level():
    return sprite([
        "..KK............",
        ".KgGK...........",
        ".KgGKKKKKKKKKK..",
        ".KgGKrrrrrrrrrK.",
        ".KgGKRRRRWRRRRK.",
        ".KgGKRRRWWRRRRK.",
        ".KgGKRRRRWRRRRK.",
        ".KgGKRRRRWRRRRK.",
        ".KgGKRRRWWWRRRK.",
        ".KgGKMMMMMMMMMK.",
        ".KgGKKKKKKKKKK..",
        ".KgGK...........",
        ".KgGK...........",
        ".KgGK...........",
        "KggGDK..........",
        "KKKKKK..........",
    ])


def icon_quit():
    g = sprite([
        "KKKKKKKKKK......",
        "KUUUUUUUUK......",
        "KUttttttUK......",
        "KUtTTTTtUK......",
        "KUtTTTTtUK......",
        "KUtTTTTtUK......",
        "KUttttttUK......",
        "KUttttYtUK......",
        "KUttttOtUK......",
        "KUtTTTTtUK......",
        "KUtTTTTtUK......",
        "KUtTTTTtUK......",
        "KUttttttUK......",
        "KUttttttUK......",
        "KUUUUUUUUK......",
        "KKKKKKKKKK......",
    ])

    def arrow(x, y):
        shaft = 6.0 <= x <= 11.0 and 6.5 <= y <= 9.5
        head = 11.0 <= x <= 15.5 and abs(y - 8.0) <= (15.5 - x) * 1.05
        return shaft or head
    outlined(g, mask_of(ICON, ICON, arrow), "e", "E", "F")
    return g


def icon_new_level():
    g = Grid(ICON, ICON)
    for y in range(3, 16):
        for x in range(0, 13):
            edge = x in (0, 12) or y in (3, 15)
            line = x % 4 == 0 or (y - 3) % 4 == 0
            g.set(x, y, "D" if edge else ("G" if line else "W"))
    # the pencil lies along the rising diagonal, point at the lower left
    ax, ay, bx, by = 3.0, 13.0, 15.0, 1.0
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length

    def along_across(x, y):
        return (x - ax) * ux + (y - ay) * uy, (x - ax) * -uy + (y - ay) * ux
    pencil = mask_of(ICON, ICON, lambda x, y: 0.0 <= along_across(x, y)[0] <= length
                     and abs(along_across(x, y)[1]) <= 1.6 * min(1.0, along_across(x, y)[0] / 4.0 + 0.2))
    paint(g, outline_of(pencil), "K")
    for x, y in pencil:
        t, s = along_across(x + 0.5, y + 0.5)
        if t < 1.6:
            key = "K"                    # lead
        elif t < 4.2:
            key = "t"                    # sharpened wood
        elif t > length - 2.6:
            key = "p"                    # eraser
        elif t > length - 4.4:
            key = "g"                    # metal band
        else:
            key = "y" if s < -0.55 else ("O" if s > 0.55 else "Y")
        g.set(x, y, key)
    return g


PAINT_DOTS = [((3, 7), "R"), ((6, 4), "Y"), ((10, 4), "B"), ((4, 11), "E")]


def palette_shape(g, ox, oy, scale):
    cx, cy = ox + 7.5 * scale, oy + 8.0 * scale
    hx, hy = ox + 10.5 * scale, oy + 10.5 * scale

    def board(x, y):
        blob = ((x - cx) / (7.2 * scale)) ** 2 + ((y - cy) / (6.4 * scale)) ** 2 <= 1.0
        hole = (x - hx) ** 2 + (y - hy) ** 2 <= (1.6 * scale) ** 2
        notch = x > cx + 3.5 * scale and y > cy + 2.5 * scale
        return blob and not hole and not notch
    outlined(g, mask_of(g.w, g.h, board), "t", "t", "T", edge="U")
    for (x, y), key in PAINT_DOTS:
        px, py = ox + int(x * scale), oy + int(y * scale)
        for dy in range(2):
            for dx in range(2):
                g.set(px + dx, py + dy, key)
        g.set(px, py, "W")


def icon_edit_scheme():
    g = Grid(ICON, ICON)
    palette_shape(g, 0, 0, 1.0)
    return g


def icon_choose_scheme():
    g = Grid(ICON, ICON)
    palette_shape(g, 0, -1, 0.9)

    def check(x, y):
        def near(ax, ay, bx, by, w):
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
            return math.hypot(x - ax - t * vx, y - ay - t * vy) <= w
        return near(7.0, 11.0, 9.5, 13.5, 1.3) or near(9.5, 13.5, 14.5, 7.0, 1.3)
    outlined(g, mask_of(ICON, ICON, check), "e", "E", "F")
    return g


TOOLBAR_ICONS = [
    ("undo.png", icon_undo),
    ("restart.png", icon_restart),
    ("sound.png", icon_sound),
    ("choose_level.png", icon_choose_level),
    ("quit.png", icon_quit),
    ("new_level.png", icon_new_level),
    ("edit_scheme.png", icon_edit_scheme),
    ("choose_scheme.png", icon_choose_scheme),
]


def rgba_of(grid, colours):
    """Flat RGBA pixels; colours maps keys to (r, g, b) or (r, g, b, a)."""
    out = []
    for key in grid.keys():
        if key is None:
            out.append((0, 0, 0, 0))
        else:
            c = colours[key]
            out.append(tuple(c) if len(c) == 4 else tuple(c) + (255,))
    return out


def over(dst, width, src, src_width, ox, oy):
    """Alpha-composites src onto dst at (ox, oy), both flat RGBA lists."""
    for i, (r, g, b, a) in enumerate(src):
        if a == 0:
            continue
        x, y = ox + i % src_width, oy + i // src_width
        if not (0 <= x < width and 0 <= y < len(dst) // width):
            continue
        dr, dg, db, da = dst[y * width + x]
        out_a = a + da * (255 - a) // 255
        mix = [(sc * a + dc * da * (255 - a) // 255) // out_a
               for sc, dc in ((r, dr), (g, dg), (b, db))]
        dst[y * width + x] = (mix[0], mix[1], mix[2], out_a)


APP_ICON = 48


def application_icon():
    """The man pushing a crate, on a soft ground shadow."""
    size = APP_ICON
    pixels = [(0, 0, 0, 0)] * (size * size)
    ground = Grid(size, size)
    paint(ground, mask_of(size, size, lambda x, y: ((x - 25.0) / 22.5) ** 2
                          + ((y - 43.0) / 3.6) ** 2 <= 1.0), "s")
    over(pixels, size, rgba_of(ground, ICON_COLOURS), size, 0, 0)
    crate = crate_grid(30)
    over(pixels, size, rgba_of(crate, dict(CRATE_YELLOW)), 30, 16, 13)
    pusher = man_figures()[6]            # facing right, legs apart
    over(pixels, size, rgba_of(pusher, dict(MAN_COLOURS)), pusher.w, 3, 17)
    return pixels


# --------------------------------------------------------------------------
# The level editor's empty canvas: a 16 x 14 cell grid on a transparent
# background.

CANVAS_W, CANVAS_H = 480, 420
GRID_LINE = (255, 255, 0)


def canvas_grid_pixels():
    columns = set(range(0, CANVAS_W, TILE)) | {CANVAS_W - 1}
    rows = set(range(0, CANVAS_H, TILE)) | {CANVAS_H - 1}
    return [1 if (x in columns or y in rows) else 0
            for y in range(CANVAS_H) for x in range(CANVAS_W)]


# --------------------------------------------------------------------------
# Sounds: 8-bit mono, synthesized additively so nothing aliases at these
# low sample rates.

class Noise:
    """Deterministic white noise in [-1, 1): a fixed-seed linear
    congruential generator, so every run writes the same bytes."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x40000000 - 1.0


def note_hz(name):
    """Equal-tempered pitch of a note such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = steps[name[0]] + name.count("#") - name.count("b")
    octave = int(name[-1])
    return 440.0 * 2.0 ** ((semitone + 12 * (octave - 4)) / 12.0)


def harmonic_tone(freq, t, weights, rate):
    """Sum of harmonics with the given weights, leaving out those at or
    above the Nyquist frequency."""
    total = 0.0
    for n, w in enumerate(weights, start=1):
        if n * freq < rate / 2:
            total += w * math.sin(2 * math.pi * n * freq * t)
    return total


def envelope(t, length, attack, release):
    """Linear attack and release around a flat middle; zero outside."""
    if t < 0 or t > length:
        return 0.0
    gain = 1.0
    if t < attack:
        gain = t / attack
    if length - t < release:
        gain = min(gain, (length - t) / release)
    return gain


# Every sound is brought to one loudness, so none of them startles the
# player and none gets lost. The loudness is the RMS of the sound's 20 ms
# blocks that are audible (above -40 dBFS) and not more than 10 dB below the
# average of those: a sound's dying tail does not make it count as quiet.
LOUDNESS_DBFS = -16.0
LOUDNESS_BLOCK = 0.020
LOUDNESS_GATE_DBFS = -40.0
LOUDNESS_RELATIVE_GATE_DB = -10.0


def loudness_dbfs(samples, rate):
    """Gated RMS level in dBFS; the assets test measures it the same way."""
    n = int(LOUDNESS_BLOCK * rate)
    powers = [sum(s * s for s in samples[first:first + n]) / n
              for first in range(0, len(samples) - n + 1, n)]
    audible = [p for p in powers if p > 10.0 ** (LOUDNESS_GATE_DBFS / 10.0)]
    if not audible:
        return float("-inf")
    floor = sum(audible) / len(audible) * 10.0 ** (LOUDNESS_RELATIVE_GATE_DB / 10.0)
    counted = [p for p in audible if p > floor]
    return 10.0 * math.log10(sum(counted) / len(counted))


def finished(samples, rate, fade=0.004):
    """Fades both ends to the silence level, so a sound starts and ends
    without a click and a loop joins smoothly, and brings the sound to
    LOUDNESS_DBFS. A sound whose peaks would not fit at that loudness is
    refused by wav_bytes rather than clipped."""
    out = list(samples)
    n = max(1, int(fade * rate))
    for i in range(min(n, len(out))):
        g = i / n
        out[i] *= g
        out[-1 - i] *= g
    # The gate depends on the level, so settle the gain in a few rounds.
    for _ in range(4):
        gain = 10.0 ** ((LOUDNESS_DBFS - loudness_dbfs(out, rate)) / 20.0)
        out = [s * gain for s in out]
    return out


def melody(rate, length, notes, weights, attack=0.008, release=0.03, decay=None,
           vibrato=0.0):
    """notes: (name, start, duration, loudness). decay, when given, is the
    time constant of an exponential fall after the attack (a pluck)."""
    out = [0.0] * round(length * rate)
    for name, start, duration, loudness in notes:
        freq = note_hz(name)
        first = round(start * rate)
        for i in range(first, min(len(out), first + round(duration * rate))):
            t = (i - first) / rate
            gain = envelope(t, duration, attack, release) * loudness
            if decay:
                gain *= math.exp(-t / decay)
            wobble = 1.0 + vibrato * math.sin(2 * math.pi * 5.5 * t) * min(1.0, t / 0.15)
            out[i] += gain * harmonic_tone(freq * wobble, t, weights, rate)
    return out


def sound_move(rate):
    """Two soft footsteps, evenly spaced so the loop keeps the pace."""
    length = 0.52
    out = [0.0] * int(length * rate)
    noise = Noise(7)
    for start in (0.03, 0.29):
        first = int(start * rate)
        smooth = 0.0
        for i in range(int(0.2 * rate)):
            t = i / rate
            smooth += 0.35 * (noise.next() - smooth)      # dull, not hissy
            attack = min(1.0, t / 0.002)
            scuff = smooth * math.exp(-t / 0.014)
            thump = math.sin(2 * math.pi * (95.0 * t - 60.0 * t * t)) * math.exp(-t / 0.03)
            out[first + i] += attack * (0.9 * scuff + 0.6 * thump)
    return finished(out, rate)


def sound_finish(rate):
    """A short rising fanfare that lands on a held major chord."""
    brass = [1.0, 0.65, 0.45, 0.28, 0.16, 0.08]
    notes = [("G4", 0.00, 0.10, 0.8), ("C5", 0.10, 0.10, 0.8), ("E5", 0.20, 0.10, 0.8),
             ("G5", 0.30, 0.16, 0.9), ("E5", 0.46, 0.08, 0.7),
             ("G5", 0.54, 0.58, 1.0), ("E5", 0.54, 0.58, 0.5), ("C5", 0.54, 0.58, 0.5)]
    out = melody(rate, 1.12, notes, brass, release=0.05, vibrato=0.006)
    return finished(out, rate)


def sound_push(rate):
    """A heavy crate thump with a short wooden scrape."""
    length = 0.18
    noise = Noise(11)
    out = []
    smooth = 0.0
    for i in range(int(length * rate)):
        t = i / rate
        smooth += 0.25 * (noise.next() - smooth)
        phase = 2 * math.pi * (150.0 * t - 250.0 * t * t)     # 150 Hz falling
        thud = math.sin(phase) * math.exp(-t / 0.045)
        scrape = smooth * math.exp(-t / 0.025) * 0.8
        out.append(min(1.0, t / 0.002) * (thud + scrape))
    return finished(out, rate)


def sound_restart(rate):
    """A bright jingle over a bass line: off we go again."""
    square = [1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14]
    notes = [("C5", 0.00, 0.12, 0.8), ("E5", 0.12, 0.12, 0.8), ("G5", 0.24, 0.12, 0.8),
             ("C6", 0.36, 0.24, 0.9), ("G5", 0.62, 0.12, 0.75), ("A5", 0.74, 0.12, 0.75),
             ("B5", 0.86, 0.12, 0.75), ("C6", 0.98, 0.51, 0.9)]
    bass = [("C3", 0.00, 0.6, 0.7), ("G2", 0.62, 0.36, 0.7), ("C3", 0.98, 0.51, 0.7)]
    lead = melody(rate, 1.49, notes, square, decay=0.35)
    low = melody(rate, 1.49, bass, [1.0, 0.3, 0.1], decay=0.5)
    return finished([a + b for a, b in zip(lead, low)], rate)


def sound_blocked(rate):
    """A low, rough buzz: two close pitches beating against each other."""
    length = 0.345
    saw = [1.0 / n for n in range(1, 30)]
    out = []
    for i in range(int(length * rate)):
        t = i / rate
        gain = envelope(t, length, 0.006, 0.06) * (0.75 + 0.25 * math.sin(2 * math.pi * 24 * t))
        out.append(gain * (harmonic_tone(98.0, t, saw, rate) + harmonic_tone(104.0, t, saw, rate)))
    return finished(out, rate)


def sound_click(rate):
    """A button press and, a moment later, its release: two short woody
    ticks, toned rather than noisy, so they are heard without sharp peaks."""
    length = 0.39
    noise = Noise(3)
    out = [0.0] * int(length * rate)
    for start, loudness in ((0.0, 1.0), (0.05, 0.8)):
        first = int(start * rate)
        for i in range(int(0.12 * rate)):
            t = i / rate
            tick = (math.sin(2 * math.pi * 1450 * t) * math.exp(-t / 0.013)
                    + 0.2 * math.sin(2 * math.pi * 2350 * t) * math.exp(-t / 0.005)
                    + 0.4 * math.sin(2 * math.pi * 620 * t) * math.exp(-t / 0.025)
                    + 0.1 * noise.next() * math.exp(-t / 0.0015))
            out[first + i] += loudness * min(1.0, t / 0.0005) * tick
    return finished(out, rate, fade=0.001)


def sound_undo(rate):
    """A quick falling swoosh: noise through a band-pass whose centre sweeps
    down, with a faint falling whistle for a rewinding feel. Short, because
    the player presses undo over and over."""
    length = 0.22
    noise = Noise(5)
    low = band = 0.0
    out = []
    whistle_phase = 0.0
    for i in range(int(length * rate)):
        t = i / rate
        x = t / length
        centre = 2400.0 * (400.0 / 2400.0) ** x
        f = 2 * math.sin(math.pi * centre / rate)
        q = 0.4
        high = noise.next() - low - q * band
        band += f * high
        low += f * band
        whistle_phase += 2 * math.pi * (1100.0 * (420.0 / 1100.0) ** x) / rate
        shape = math.sin(math.pi * min(1.0, x * 1.6)) if x < 0.3125 else (1.0 - x) / 0.6875
        out.append(shape * (band + 0.3 * math.sin(whistle_phase)))
    return finished(out, rate)


# The about window's tune: eight bars of 4/4 in C major, one eighth note a
# whole number of samples long, so the loop keeps the beat exactly. The last
# bar rests on the dominant and climbs back to the first bar's E, and every
# note has died away just before the turn, so the loop has no seam.
TUNE_EIGHTH_SAMPLES = 2756          # 120 beats a minute at 11025 Hz
TUNE_BARS = 8

TUNE_MELODY = [
    # (note or None for a rest, length in eighths), bar by bar
    [("E5", 2), ("G5", 1), ("E5", 1), ("C5", 2), ("D5", 1), ("E5", 1)],   # C
    [("D5", 2), ("B4", 1), ("D5", 1), ("G5", 3), (None, 1)],             # G
    [("A5", 2), ("G5", 1), ("E5", 1), ("C5", 2), ("E5", 1), ("D5", 1)],   # Am
    [("C5", 2), ("A4", 1), ("C5", 1), ("F5", 3), (None, 1)],             # F
    [("E5", 1), ("F5", 1), ("G5", 2), ("C6", 2), ("G5", 2)],             # C
    [("A5", 1), ("G5", 1), ("F5", 2), ("A5", 2), ("C6", 2)],             # F
    [("D6", 2), ("C6", 1), ("A5", 1), ("F5", 2), ("D5", 2)],             # Dm
    [("B4", 2), ("D5", 1), ("F5", 1), ("G5", 2), ("F5", 1), ("D5", 1)],   # G7
]

# Per bar: the bass on beats one and three, the chord struck on the
# off-beats of two and four.
TUNE_HARMONY = [
    (("C3", "G2"), ("C4", "E4", "G4")),
    (("G2", "D3"), ("B3", "D4", "G4")),
    (("A2", "E3"), ("A3", "C4", "E4")),
    (("F2", "C3"), ("A3", "C4", "F4")),
    (("C3", "G2"), ("C4", "E4", "G4")),
    (("F2", "C3"), ("A3", "C4", "F4")),
    (("D3", "A2"), ("A3", "D4", "F4")),
    (("G2", "D3"), ("B3", "F4", "G4")),
]


def sound_background(rate):
    """The tune, looped by the about window for as long as it is open."""
    eighth = TUNE_EIGHTH_SAMPLES / rate
    length = TUNE_BARS * 8 * eighth
    lead, bass, chords = [], [], []
    at = 0
    for bar in TUNE_MELODY:
        for name, eighths in bar:
            if name:
                # slightly detached, so each note speaks and the last one
                # is silent before the loop turns
                lead.append((name, at * eighth, (eighths - 0.12) * eighth, 0.8))
            at += eighths
    assert at == TUNE_BARS * 8, "the melody does not fill its bars"
    for bar, ((root, fifth), chord) in enumerate(TUNE_HARMONY):
        first = bar * 8
        bass.append((root, first * eighth, 3.6 * eighth, 0.9))
        bass.append((fifth, (first + 4) * eighth, 3.6 * eighth, 0.8))
        for offbeat in (2, 6):
            for name in chord:
                chords.append((name, (first + offbeat) * eighth, 0.9 * eighth, 0.16))
    top = melody(rate, length, lead, [1.0, 0.0, 0.3, 0.0, 0.15], attack=0.006, release=0.025, decay=0.5)
    low = melody(rate, length, bass, [1.0, 0.0, 0.11, 0.0, 0.04], attack=0.005, release=0.03, decay=0.6)
    mid = melody(rate, length, chords, [1.0, 0.35, 0.1], attack=0.004, release=0.03, decay=0.12)
    return finished([a + b + c for a, b, c in zip(top, low, mid)], rate)


SOUNDS = [
    ("1_move.wav", 11025, sound_move),
    ("2_finish.wav", 11025, sound_finish),
    ("3_push.wav", 11025, sound_push),
    ("4_restart.wav", 8000, sound_restart),
    ("5_blocked.wav", 8000, sound_blocked),
    ("6_click.wav", 8000, sound_click),
    ("7_undo.wav", 11025, sound_undo),
    ("8_background.wav", 11025, sound_background),
]


# --------------------------------------------------------------------------

def indexed(grid, palette):
    index = {key: i for i, (key, _) in enumerate(palette)}
    return [index[k] for k in grid.keys()]


def build():
    """Every output file as {relative path: bytes}."""
    files = {}
    for name, make, palette in SCENE:
        pixels = indexed(make(), palette)
        files["pictures/scene/" + name] = gif_bytes(TILE, TILE, [c for _, c in palette], pixels)
    man_names = ["1_up_a", "2_up_b", "3_down_a", "4_down_b",
                 "5_left_a", "6_left_b", "7_right_a", "8_right_b"]
    for name, figure in zip(man_names, man_figures()):
        pixels = indexed(man_tile(figure), MAN_COLOURS)
        files["pictures/man/%s.gif" % name] = gif_bytes(
            TILE, TILE, [c for _, c in MAN_COLOURS], pixels, transparent_index=0)
    files["pictures/canvas_grid.gif"] = gif_bytes(
        CANVAS_W, CANVAS_H, [(0, 0, 0), GRID_LINE], canvas_grid_pixels(), transparent_index=0)
    for name, make in TOOLBAR_ICONS:
        files["icons/" + name] = png_bytes(ICON, ICON, rgba_of(make(), ICON_COLOURS))
    files["icons/tarrik.png"] = png_bytes(APP_ICON, APP_ICON, application_icon())
    for name, rate, make in SOUNDS:
        files["sounds/" + name] = wav_bytes(rate, make(rate))
    return files


def write(files):
    """Writes {path under assets/: bytes} and lists what it wrote."""
    for path, data in sorted(files.items()):
        full = os.path.join(HERE, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "wb") as f:
            f.write(data)
        print("%6d  assets/%s" % (len(data), path))


def main():
    write(build())
    return 0


if __name__ == "__main__":
    sys.exit(main())
