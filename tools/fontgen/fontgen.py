#!/usr/bin/env python3
"""Generates the glyph tables and mask pictures of the screen-preview renderer.

    tools/fontgen/fontgen.py [--psf-dir DIR] [--out DIR] [--preview DIR]

Writes, into --out (default core/render of the repository):
  FontsText.cpp    Font8x16 and Font16x32, 160 glyphs each (characters 32..127 and the
                   Windows-1251 letters 192..255), taken from the Terminus console fonts of
                   Debian's console-setup-linux through their Unicode tables;
  FontsDigits.cpp  Digits32x64 and Digits40x80, 20 segment-style glyphs each, drawn here;
  Pictures.cpp     the fourteen mask pictures, drawn here.
Every glyph and picture is stored row by row, top row first, each row as (width + 7) / 8
bytes, most significant bit leftmost.

Drawing is done without anti-aliasing: a pixel is set when its centre lies inside a shape.
--preview writes enlarged PNG sheets of everything generated, for looking at the result.
The generated files are committed, so building the program needs neither this script nor
the console fonts.
"""
import argparse
import gzip
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------------------
# Masks and shapes


class Mask:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0] * w for _ in range(h)]

    def get(self, i, j):
        return 0 <= i < self.w and 0 <= j < self.h and self.px[j][i]

    def put(self, i, j, v=1):
        if 0 <= i < self.w and 0 <= j < self.h:
            self.px[j][i] = v

    def fill_where(self, inside, v=1, box=None):
        x0, y0, x1, y1 = box if box else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        for j in range(y0, y1):
            for i in range(x0, x1):
                if inside(i + 0.5, j + 0.5):
                    self.px[j][i] = v

    def poly(self, pts, v=1):
        """Even-odd fill of a closed polygon (any shape) at pixel centres."""
        n = len(pts)
        ys = [p[1] for p in pts]
        for j in range(max(0, int(min(ys)) - 1), min(self.h, int(max(ys)) + 2)):
            yc = j + 0.5
            xs = []
            for k in range(n):
                (xa, ya), (xb, yb) = pts[k], pts[(k + 1) % n]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for i in range(max(0, int(math.ceil(a - 0.5))), min(self.w, int(math.floor(b - 0.5)) + 1)):
                    if a <= i + 0.5 <= b:
                        self.px[j][i] = v

    def rect(self, x0, y0, x1, y1, v=1):
        """Pixels x0..x1-1, y0..y1-1 (edges in pixel coordinates)."""
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], v)

    def disc(self, cx, cy, r, v=1):
        self.fill_where(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, v,
                        (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))

    def ring(self, cx, cy, r0, r1, v=1, a0=None, a1=None):
        """Annulus r0..r1; with a0, a1 (degrees, counter-clockwise from +x, y up) a sector."""
        def inside(x, y):
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if not (r0 * r0 <= d2 <= r1 * r1):
                return False
            if a0 is None:
                return True
            a = math.degrees(math.atan2(cy - y, x - cx))
            return angle_between(a, a0, a1)
        self.fill_where(inside, v, (cx - r1 - 1, cy - r1 - 1, cx + r1 + 1, cy + r1 + 1))

    def line(self, p, q, width, v=1):
        """A stroke of the given width with square ends flush with p and q."""
        (x0, y0), (x1, y1) = p, q
        d = math.hypot(x1 - x0, y1 - y0)
        if d == 0:
            return
        nx, ny = -(y1 - y0) / d * width / 2, (x1 - x0) / d * width / 2
        self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], v)

    def polyline(self, pts, width, v=1, round_joints=True):
        for a, b in zip(pts, pts[1:]):
            self.line(a, b, width, v)
        if round_joints:
            for p in pts[1:-1]:
                self.disc(p[0], p[1], width / 2, v)

    def segment(self, p, q, t, v=1):
        """A display segment: a stroke of thickness t whose ends are bevelled to points
        (a hexagon with its tips at p and q)."""
        (x0, y0), (x1, y1) = p, q
        d = math.hypot(x1 - x0, y1 - y0)
        ux, uy = (x1 - x0) / d, (y1 - y0) / d
        nx, ny = -uy * t / 2, ux * t / 2
        h = min(t / 2, d / 2)
        self.poly([(x0, y0), (x0 + ux * h + nx, y0 + uy * h + ny), (x1 - ux * h + nx, y1 - uy * h + ny),
                   (x1, y1), (x1 - ux * h - nx, y1 - uy * h - ny), (x0 + ux * h - nx, y0 + uy * h - ny)], v)

    def rows_bytes(self):
        out = []
        for j in range(self.h):
            for b in range(0, self.w, 8):
                byte = 0
                for k in range(8):
                    if b + k < self.w and self.px[j][b + k]:
                        byte |= 0x80 >> k
                out.append(byte)
        return out


def angle_between(a, a0, a1):
    """True when angle a lies on the arc going counter-clockwise from a0 to a1 (degrees)."""
    span = (a1 - a0) % 360
    return (a - a0) % 360 <= span + 1e-9


def polar(cx, cy, r, deg):
    """Point at radius r and angle deg (counter-clockwise from +x with y pointing up)."""
    return (cx + r * math.cos(math.radians(deg)), cy - r * math.sin(math.radians(deg)))


# ---------------------------------------------------------------------------------------
# Console fonts (PSF1 and PSF2 with Unicode tables)


def load_psf(path):
    data = gzip.open(path).read()
    uni = {}
    if data[:2] == b'\x36\x04':
        mode, h = data[2], data[3]
        n = 512 if mode & 1 else 256
        w, size, base = 8, h, 4
        pos = base + n * size
        if mode & 2:
            for g in range(n):
                while True:
                    (u,) = struct.unpack_from('<H', data, pos)
                    pos += 2
                    if u == 0xFFFF:
                        break
                    if u == 0xFFFE:  # sequences follow; not needed for single characters
                        while struct.unpack_from('<H', data, pos)[0] != 0xFFFF:
                            pos += 2
                        continue
                    uni.setdefault(u, g)
    elif data[:4] == b'\x72\xb5\x4a\x86':
        _, base, flags, n, size, h, w = struct.unpack_from('<7I', data, 4)
        pos = base + n * size
        if flags & 1:
            for g in range(n):
                seq = False
                while True:
                    b = data[pos]
                    if b == 0xFF:
                        pos += 1
                        break
                    if b == 0xFE:
                        seq = True
                        pos += 1
                        continue
                    ln = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                    ch = data[pos:pos + ln].decode('utf-8')
                    pos += ln
                    if not seq:
                        uni.setdefault(ord(ch), g)
    else:
        raise SystemExit(f'{path}: not a PSF font')
    rb = (w + 7) // 8
    glyphs = []
    for g in range(n):
        raw = data[base + g * size: base + (g + 1) * size]
        m = Mask(w, h)
        for j in range(h):
            for i in range(w):
                if raw[j * rb + i // 8] & (0x80 >> (i % 8)):
                    m.px[j][i] = 1
        glyphs.append(m)
    return w, h, glyphs, uni


def text_font_chars():
    """The 160 characters of a text font, in glyph order, as Unicode characters."""
    return [bytes([c]).decode('cp1251') for c in list(range(32, 128)) + list(range(192, 256))]


def lower_glyph(m, rows, keep_from):
    """Moves a glyph down by `rows` rows. The rows that fall off at the bottom are taken from
    rows keep_from.. : blank rows first (lowest first), then a row that repeats the one below
    it, so descenders get shorter but keep their hooks."""
    body = [r[:] for r in m.px]
    for _ in range(rows):
        tail = list(range(keep_from, len(body)))
        drop = next((j for j in reversed(tail) if not any(body[j])), None)
        if drop is None:
            drop = next((j for j in tail[:-1] if body[j] == body[j + 1]), None)
        if drop is None:
            raise SystemExit('glyph cannot be lowered without losing ink')
        del body[drop]
    r = Mask(m.w, m.h)
    r.px = [[0] * m.w for _ in range(rows)] + body
    return r


def text_font(path, want_w, want_h, lower_rows=0):
    w, h, glyphs, uni = load_psf(path)
    if (w, h) != (want_w, want_h):
        raise SystemExit(f'{path}: {w} x {h}, expected {want_w} x {want_h}')
    out = []
    for ch in text_font_chars():
        g = uni.get(ord(ch))
        m = glyphs[g] if g is not None and ch != '\x7f' else Mask(w, h)
        out.append(lower_glyph(m, lower_rows, keep_from=26) if lower_rows else m)
    return out


# ---------------------------------------------------------------------------------------
# Segment digits

DIGIT_CHARS = ['', '+', '-', '.', ':'] + list('0123456789') + list('TDNPR')

SEGMENTS = {
    '0': 'abcdef', '1': 'bc', '2': 'abged', '3': 'abgcd', '4': 'fgbc', '5': 'afgcd',
    '6': 'afedcg', '7': 'abc', '8': 'abcdefg', '9': 'abcdfg', '-': 'g', 'P': 'abefg',
}


def digit_glyph(ch, W, H):
    m = Mask(W, H)
    mx = W * 0.10
    my = H * 0.05
    t = W * 0.19            # segment thickness
    gap = W * 0.035         # space between neighbouring segment tips
    slant = 0.06            # a slight forward lean, as on an instrument display
    L, R, T, B = mx, W - mx, my, H - my
    xf, xb = L + t / 2, R - t / 2
    ya, yd = T + t / 2, B - t / 2
    yg = (T + B) / 2
    xc = (xf + xb) / 2

    def lean(p):
        x, y = p
        return (x + (H / 2 - y) * slant, y)

    def seg(p, q, shrink=gap, thick=t):
        (x0, y0), (x1, y1) = p, q
        d = math.hypot(x1 - x0, y1 - y0)
        ux, uy = (x1 - x0) / d, (y1 - y0) / d
        m.segment(lean((x0 + ux * shrink, y0 + uy * shrink)), lean((x1 - ux * shrink, y1 - uy * shrink)), thick)

    def block(x0, y0, x1, y1):
        m.poly([lean((x0, y0)), lean((x1, y0)), lean((x1, y1)), lean((x0, y1))])

    named = {
        'a': ((xf, ya), (xb, ya)), 'g': ((xf, yg), (xb, yg)), 'd': ((xf, yd), (xb, yd)),
        'f': ((xf, ya), (xf, yg)), 'e': ((xf, yg), (xf, yd)),
        'b': ((xb, ya), (xb, yg)), 'c': ((xb, yg), (xb, yd)),
    }
    if ch in SEGMENTS:
        for s in SEGMENTS[ch]:
            seg(*named[s])
    elif ch == '+':
        half = (xb - xf) / 2 + t / 2
        seg((xc - half, yg), (xc + half, yg))
        seg((xc, yg - half), (xc, yg))
        seg((xc, yg), (xc, yg + half))
    elif ch == '.':
        block(xc - t / 2, B - t, xc + t / 2, B)
    elif ch == ':':
        for yy in (T + (B - T) * 0.30, T + (B - T) * 0.70):
            block(xc - t / 2, yy - t / 2, xc + t / 2, yy + t / 2)
    elif ch == 'T':
        seg((xf, ya), (xb, ya))
        seg((xc, ya + t / 2), (xc, yg))
        seg((xc, yg), (xc, yd + t / 2))
    elif ch == 'D':
        # A solid outline with bevelled corners, wide ones on the right.
        c, e = t * 1.6, t * 0.5
        k = math.tan(math.radians(22.5)) * t
        m.poly([lean(p) for p in [(L + e, T), (R - c, T), (R, T + c), (R, B - c), (R - c, B),
                                  (L + e, B), (L, B - e), (L, T + e)]])
        m.poly([lean(p) for p in [(L + t, T + t), (R - t - (c - k), T + t), (R - t, T + t + (c - k)),
                                  (R - t, B - t - (c - k)), (R - t - (c - k), B - t), (L + t, B - t)]], 0)
    elif ch == 'N':
        for s in 'febc':
            seg(*named[s])
        seg((xf, ya), (xb, yd), shrink=t * 0.9)
    elif ch == 'R':
        for s in SEGMENTS['P']:
            seg(*named[s])
        seg((xc, yg), (xb, yd), shrink=t * 0.55)
    return m


# ---------------------------------------------------------------------------------------
# Pictures


def pic_circle99():
    m = Mask(199, 199)
    m.disc(99.5, 99.5, 99.4)
    return m


def dial_scale(w, h, c, start, steps, step_deg, label_every=4):
    """Ticks of a dial scale: a thin arc, long ticks at the labelled values, medium ticks
    halfway, short ticks between. Angles run clockwise from `start`."""
    m = Mask(w, h)
    cx, cy = c
    r_out = 72.5
    end = start - steps * step_deg
    m.ring(cx, cy, r_out - 2, r_out, a0=end - 0.6, a1=start + 0.6)
    sub = steps * label_every
    for k in range(sub + 1):
        a = start - k * step_deg / label_every
        if k % label_every == 0:
            r_in, width = r_out - 12, 3.2
        elif k % (label_every // 2) == 0:
            r_in, width = r_out - 8, 2.2
        else:
            r_in, width = r_out - 5, 1.6
        m.line(polar(cx, cy, r_in, a), polar(cx, cy, r_out - 0.5, a), width)
    return m


def pic_scale_l():
    # Dial centre (99, 99) seen from the picture's place (25, 25): 74, 74.
    return dial_scale(79, 136, (74.5, 74.5), -126, 4, 36)


def pic_scale_r():
    return dial_scale(149, 136, (74.5, 74.5), -126, 8, 36)


def pic_circle9():
    m = Mask(9, 9)
    m.disc(4.5, 4.5, 4.6)
    return m


def pic_arrow():
    m = Mask(129, 129)
    cx = cy = 64.5
    a = 135.0
    tip = polar(cx, cy, 60, a)
    base_l = polar(cx, cy, 4.2, a + 90)
    base_r = polar(cx, cy, 4.2, a - 90)
    tail = polar(cx, cy, 17, a + 180)
    tail_l = polar(tail[0], tail[1], 3.2, a + 90)
    tail_r = polar(tail[0], tail[1], 3.2, a - 90)
    m.poly([tip, base_l, tail_l, tail_r, base_r])
    m.disc(cx, cy, 8.5)
    m.disc(cx, cy, 3.0, 0)
    return m


def pic_gas_station():
    # Rows 45..48 fall below the screen where the picture is used; keep them empty.
    m = Mask(25, 49)
    m.rect(2, 5, 15, 40)            # pump body
    m.rect(5, 9, 12, 18, 0)         # display window
    m.rect(0, 39, 18, 43)           # base plate
    m.rect(6, 3, 11, 5)             # top cap
    m.polyline([(15, 24), (19.5, 24), (21.5, 22), (21.5, 12), (18.5, 8.5)], 2.2)  # hose
    m.poly([(15.5, 6), (20, 1.5), (23.5, 5), (20.5, 8), (19, 6.5)])                # nozzle
    return m


def pic_acc():
    # A battery, kept inside its 80-pixel cell and above the bottom of the screen.
    m = Mask(79, 41)
    m.rect(6, 9, 55, 34)
    m.rect(9, 12, 52, 31, 0)
    m.rect(12, 4, 21, 9)
    m.rect(40, 4, 49, 9)
    m.rect(11, 15, 22, 18)          # plus
    m.rect(15, 11, 18, 22)
    m.rect(39, 15, 50, 18)          # minus
    return m


def pic_boat_motor():
    # An outboard motor seen from the side, stern bracket to the right; rows 44..48 stay empty.
    m = Mask(33, 49)
    # cowling: a rounded block
    m.poly([(5, 4), (8, 1), (22, 1), (26, 4), (26, 14), (23, 16), (7, 16), (5, 13)])
    m.rect(8, 5, 22, 6, 0)          # a vent line
    # clamp bracket on the transom
    m.rect(26, 6, 31, 10)
    m.rect(28, 10, 31, 20)
    # mid-section (leg) tapering to the lower unit
    m.poly([(10, 16), (21, 16), (20, 32), (12, 32)])
    # anti-cavitation plate
    m.rect(7, 31, 25, 33)
    # gear case and skeg
    m.poly([(10, 33), (22, 33), (24, 35.5), (22, 38), (10, 38)])
    m.poly([(15, 38), (20, 38), (19, 43), (16, 43)])
    # propeller on its shaft behind the gear case
    m.rect(6, 34.5, 10, 36.5)
    m.fill_where(lambda x, y: ((x - 5.5) / 2.4) ** 2 + ((y - 35.5) / 7.6) ** 2 <= 1)
    return m


def pic_boat_scale_t():
    # Trim scale: a ladder of ticks beside the boat, level at row 51 (the boat's middle),
    # arrow heads at the ends. Rows 100 and below fall off the screen.
    m = Mask(33, 105)
    x = 24
    m.rect(x, 11, x + 2.5, 92)
    for k in range(-4, 5):
        y = 51.5 + k * 9.5
        ln = 15 if k == 0 else 10 if k % 2 == 0 else 6
        th = 3 if k == 0 else 2
        m.rect(x - ln, y - th / 2, x, y + th / 2)
    m.poly([(x + 1.25, 3), (x - 5, 11), (x + 7.5, 11)])
    m.poly([(x + 1.25, 100), (x - 5, 92), (x + 7.5, 92)])
    return m


def pic_boat_scale_c():
    # Roll scale: an arc of ticks around the boat's place, level mark at row 51.
    m = Mask(33, 105)
    cx, cy = 50.5, 51.5
    r = 46
    m.ring(cx, cy, r - 2.5, r, a0=180 - 52, a1=180 + 52)
    for k in range(-5, 6):
        a = 180 + k * 10
        ln = 15 if k == 0 else 10 if k % 5 == 0 else 6
        m.line(polar(cx, cy, r - ln, a), polar(cx, cy, r - 0.5, a), 3 if k == 0 else 2.4)
    return m


def pic_boat_t():
    # Boat from the side, bow to the right.
    m = Mask(41, 17)
    m.poly([(1, 7), (40, 7), (35, 12), (29, 15), (2, 15)])      # hull
    m.poly([(13, 7), (15, 2), (25, 2), (29, 7)])                # cabin
    m.poly([(16, 3.5), (21, 3.5), (21, 6), (15.5, 6)], 0)       # window
    m.rect(1, 8.5, 36, 9.5, 0)                                  # rub strake
    return m


def pic_boat_c():
    # Boat from astern: a V hull, a cabin and a mast.
    m = Mask(41, 17)
    m.poly([(2, 8), (39, 8), (34, 13), (20.5, 16.5), (7, 13)])  # hull
    m.rect(12, 4, 29, 8)                                        # cabin
    m.rect(15, 5.5, 26, 6.8, 0)                                 # window band
    m.rect(19.5, 0, 21.5, 4)                                    # mast
    return m


def pic_check_engine():
    # The engine pictogram, drawn in the 63 x 44 part of the picture that the info panel
    # shows (its origin sits 15 pixels right of the panel edge).
    m = Mask(105, 105)
    s = 3                            # stroke
    ox, oy = -2, -2
    # block outline
    body = [(10, 13), (18, 13), (21, 9), (31, 9), (34, 13), (41, 13), (44, 17), (44, 21),
            (48, 21), (48, 16), (52, 16), (52, 36), (48, 36), (48, 30), (44, 30), (44, 35),
            (38, 39), (14, 39), (10, 35)]
    body = [(x + ox, y + oy) for x, y in body]
    m.poly(body)
    inner = [(13 + ox, 16 + oy), (41 + ox, 16 + oy), (41 + ox, 33 + oy), (36 + ox, 36 + oy),
             (16 + ox, 36 + oy), (13 + ox, 33 + oy)]
    m.poly(inner, 0)
    # filler cap on top
    m.rect(21 + ox, 2 + oy, 31 + ox, 2 + s + oy)
    m.rect(24.5 + ox, 2 + oy, 27.5 + ox, 9 + oy)
    # the belt side on the left
    m.rect(2 + ox, 19 + oy, 2 + s + ox, 33 + oy)
    m.rect(2 + ox, 24.5 + oy, 10 + ox, 27.5 + oy)
    return m


def pic_electro():
    # A lightning bolt in the 56-pixel-wide part of the picture the info panel shows.
    m = Mask(105, 105)
    m.poly([(26, 3), (6, 31), (16.5, 31), (9, 56), (34, 22.5), (22.5, 22.5), (32, 3)])
    return m


PICTURES = [
    ('ScaleL', pic_scale_l), ('ScaleR', pic_scale_r), ('Circle99', pic_circle99),
    ('Circle9', pic_circle9), ('Arrow', pic_arrow), ('GasStation', pic_gas_station),
    ('Acc', pic_acc), ('BoatMotor', pic_boat_motor), ('BoatScaleT', pic_boat_scale_t),
    ('BoatScaleC', pic_boat_scale_c), ('BoatT', pic_boat_t), ('BoatC', pic_boat_c),
    ('CheckEngine', pic_check_engine), ('Electro', pic_electro),
]
PICTURE_SIZES = {
    'ScaleL': (79, 136), 'ScaleR': (149, 136), 'Circle99': (199, 199), 'Circle9': (9, 9),
    'Arrow': (129, 129), 'GasStation': (25, 49), 'Acc': (79, 41), 'BoatMotor': (33, 49),
    'BoatScaleT': (33, 105), 'BoatScaleC': (33, 105), 'BoatT': (41, 17), 'BoatC': (41, 17),
    'CheckEngine': (105, 105), 'Electro': (105, 105),
}

# ---------------------------------------------------------------------------------------
# Output


def c_bytes(data, indent='    '):
    lines = []
    for k in range(0, len(data), 16):
        lines.append(indent + ', '.join(f'0x{b:02X}' for b in data[k:k + 16]) + ',')
    return '\n'.join(lines)


def glyph_label(ch):
    if ch == '':
        return 'blank'
    if ch == ' ':
        return 'space'
    if ch == '\\':
        return 'backslash'
    if ch == '\x7f':
        return 'DEL (blank)'
    return repr(ch)[1:-1] if ch != "'" else "'"


def emit_font(name, glyphs, chars):
    data = []
    parts = []
    for g, (m, ch) in enumerate(zip(glyphs, chars)):
        b = m.rows_bytes()
        parts.append(f'    // {g}: {glyph_label(ch)}\n' + c_bytes(b))
        data += b
    return (f'extern const uint8_t k{name}Bits[{len(data)}];\n'
            f'const uint8_t k{name}Bits[{len(data)}] = {{\n' + '\n'.join(parts) + '\n};\n')


HEADER = '// Generated by tools/fontgen/fontgen.py; do not edit by hand.\n'

TERMINUS_NOTE = """//
// The glyphs are taken from the Terminus console fonts (Uni2-Terminus16 and
// Uni2-Terminus32x16) as Debian's console-setup-linux ships them.
// Terminus Font: Copyright (c) 2010 Dimitar Toshkov Zhekov, licensed under the SIL Open Font
// License, Version 1.1 (https://openfontlicense.org), with Reserved Font Name "Terminus Font".
// Debian's console-setup copyright file states that its console fonts are public domain.
// These tables are a converted subset and are not distributed under the reserved name.
"""


def write(path, text):
    with open(path, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    print('wrote', path)


def png(path, rows):
    """rows: list of lists of (r, g, b)."""
    h, w = len(rows), len(rows[0])
    raw = b''.join(b'\x00' + bytes(c for px in row for c in px) for row in rows)

    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body) & 0xFFFFFFFF)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def sheet(masks, cols, scale, path):
    cw = max(m.w for m in masks) + 2
    ch = max(m.h for m in masks) + 2
    nrows = (len(masks) + cols - 1) // cols
    W, H = cols * cw * scale, nrows * ch * scale
    rows = [[(40, 40, 60)] * W for _ in range(H)]
    for k, m in enumerate(masks):
        bx, by = (k % cols) * cw + 1, (k // cols) * ch + 1
        for j in range(m.h):
            for i in range(m.w):
                c = (255, 255, 255) if m.px[j][i] else (0, 0, 0)
                for dy in range(scale):
                    row = rows[(by + j) * scale + dy]
                    for dx in range(scale):
                        row[(bx + i) * scale + dx] = c
    png(path, rows)
    print('wrote', path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.normpath(os.path.join(here, '..', '..'))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--psf-dir', default='/usr/share/consolefonts')
    ap.add_argument('--out', default=os.path.join(repo, 'core', 'render'))
    ap.add_argument('--preview', help='folder for PNG sheets of the glyphs and pictures')
    a = ap.parse_args()

    chars = text_font_chars()
    f8 = text_font(os.path.join(a.psf_dir, 'Uni2-Terminus16.psf.gz'), 8, 16)
    # The 16 x 32 letters are lowered by two rows, so that capitals and ascenders begin at row
    # 8: the four-value screen sets its unit line 24 rows below the name line, and the eight
    # overlapping rows of the unit's cell must be blank.
    f16 = text_font(os.path.join(a.psf_dir, 'Uni2-Terminus32x16.psf.gz'), 16, 32, lower_rows=2)
    d32 = [digit_glyph(c, 32, 64) for c in DIGIT_CHARS]
    d40 = [digit_glyph(c, 40, 80) for c in DIGIT_CHARS]

    pics = []
    for name, fn in PICTURES:
        m = fn()
        if (m.w, m.h) != PICTURE_SIZES[name]:
            raise SystemExit(f'{name}: {m.w} x {m.h}, expected {PICTURE_SIZES[name]}')
        pics.append((name, m))

    write(os.path.join(a.out, 'FontsText.cpp'),
          HEADER + TERMINUS_NOTE + '#include "render/Fonts.h"\n\nnamespace mk::render {\n\n'
          + emit_font('Font8x16', f8, chars) + '\n' + emit_font('Font16x32', f16, chars)
          + '\n} // namespace mk::render\n')
    write(os.path.join(a.out, 'FontsDigits.cpp'),
          HEADER + '// Segment-style digit glyphs drawn by the generator: glyph 0 blank, then "+", "-", ".",\n'
          '// ":", "0".."9", "T", "D", "N", "P", "R".\n#include "render/Fonts.h"\n\nnamespace mk::render {\n\n'
          + emit_font('Digits32x64', d32, DIGIT_CHARS) + '\n' + emit_font('Digits40x80', d40, DIGIT_CHARS)
          + '\n} // namespace mk::render\n')
    body = []
    for name, m in pics:
        b = m.rows_bytes()
        body.append(f'// {name}: {m.w} x {m.h}\nextern const uint8_t k{name}Bits[{len(b)}];\n'
                    f'const uint8_t k{name}Bits[{len(b)}] = {{\n{c_bytes(b)}\n}};\n')
    write(os.path.join(a.out, 'PicturesData.cpp'),
          HEADER + '// The mask pictures of the previews, drawn by the generator.\n#include "render/Pictures.h"\n\n'
          'namespace mk::render {\n\n' + '\n'.join(body) + '\n} // namespace mk::render\n')

    if a.preview:
        os.makedirs(a.preview, exist_ok=True)
        sheet(f8, 32, 3, os.path.join(a.preview, 'font8x16.png'))
        sheet(f16, 32, 2, os.path.join(a.preview, 'font16x32.png'))
        sheet(d32, 10, 3, os.path.join(a.preview, 'digits32x64.png'))
        sheet(d40, 10, 3, os.path.join(a.preview, 'digits40x80.png'))
        for name, m in pics:
            sheet([m], 1, 4 if m.w < 120 else 2, os.path.join(a.preview, f'pic_{name}.png'))


if __name__ == '__main__':
    sys.exit(main())
