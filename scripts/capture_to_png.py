#!/usr/bin/python3
"""Renders a terminal screen captured by `tmux capture-pane -p -e` as a PNG.

    tmux capture-pane -p -e -N -t PANE | scripts/capture_to_png.py -c 80 -r 25 out.png

The capture is UTF-8 text with SGR colour sequences, one line per row; the
picture shows each cell in the VGA text-mode palette (bold makes one of the
eight dark colours bright, as on an 8-colour terminal).  Box-drawing lines,
block elements and shades are drawn as shapes, so frames join from cell to
cell; every other character comes from DejaVu Sans Mono.

Needs Debian's python3-pil and fonts-dejavu-core (scripts/deps.sh docs).
"""
import argparse
import re
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"
CELL_W, CELL_H, FONT_SIZE = 10, 20, 16

# ANSI colour index -> the VGA's RGB.
VGA = [
    (0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0),
    (0, 0, 170), (170, 0, 170), (0, 170, 170), (170, 170, 170),
    (85, 85, 85), (255, 85, 85), (85, 255, 85), (255, 255, 85),
    (85, 85, 255), (255, 85, 255), (85, 255, 255), (255, 255, 255),
]
DEFAULT_FG, DEFAULT_BG = 7, 0


def rgb(index):
    """An ANSI colour index (0-255) or a direct colour (0x1000000 | RGB)."""
    if index >= 0x1000000:
        v = index & 0xFFFFFF
        return (v >> 16, (v >> 8) & 0xFF, v & 0xFF)
    if index < 16:
        return VGA[index]
    if index < 232:
        index -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return (steps[index // 36], steps[(index // 6) % 6], steps[index % 6])
    level = 8 + 10 * (index - 232)
    return (level, level, level)


class Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg, self.bg, self.bold, self.reverse = -1, -1, False, False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in params.split(";")] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 22:
                self.bold = False
            elif c == 7:
                self.reverse = True
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c == 39:
                self.fg = -1
            elif c == 49:
                self.bg = -1
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    value, i = codes[i + 2], i + 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    r, g, b = codes[i + 2:i + 5]
                    value, i = 0x1000000 | r << 16 | g << 8 | b, i + 4
                else:
                    value = None
                if value is not None:
                    if c == 38:
                        self.fg = value
                    else:
                        self.bg = value
            i += 1

    def colours(self):
        fg = DEFAULT_FG if self.fg < 0 else self.fg
        bg = DEFAULT_BG if self.bg < 0 else self.bg
        if self.bold and fg < 8:
            fg += 8
        if self.reverse:
            fg, bg = bg, fg
        return rgb(fg), rgb(bg)


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def parse(capture, columns, rows):
    """The cells of the capture: rows x columns of (char, fg rgb, bg rgb)."""
    blank = (" ", rgb(DEFAULT_FG), rgb(DEFAULT_BG))
    cells = [[blank] * columns for _ in range(rows)]
    pen = Pen()
    for r, line in enumerate(capture.split("\n")[:rows]):
        col, pos = 0, 0
        while pos < len(line):
            m = SGR.match(line, pos)
            if m:
                pen.apply(m.group(1))
                pos = m.end()
                continue
            ch = line[pos]
            pos += 1
            if ch == "\x1b" or col >= columns:
                continue
            fg, bg = pen.colours()
            cells[r][col] = (ch, fg, bg)
            col += 1
        # tmux leaves out trailing blanks; they show the last background.
        fg, bg = pen.colours()
        for c in range(col, columns):
            cells[r][c] = (" ", fg, bg)
    return cells


# Box-drawing characters: which arms (up, down, left, right) are double (2)
# or single (1).
def _arms(up, down, left, right):
    return {"u": up, "d": down, "l": left, "r": right}


BOX = {
    "─": _arms(0, 0, 1, 1), "│": _arms(1, 1, 0, 0), "┌": _arms(0, 1, 0, 1), "┐": _arms(0, 1, 1, 0),
    "└": _arms(1, 0, 0, 1), "┘": _arms(1, 0, 1, 0), "├": _arms(1, 1, 0, 1), "┤": _arms(1, 1, 1, 0),
    "┬": _arms(0, 1, 1, 1), "┴": _arms(1, 0, 1, 1), "┼": _arms(1, 1, 1, 1),
    "═": _arms(0, 0, 2, 2), "║": _arms(2, 2, 0, 0), "╔": _arms(0, 2, 0, 2), "╗": _arms(0, 2, 2, 0),
    "╚": _arms(2, 0, 0, 2), "╝": _arms(2, 0, 2, 0), "╠": _arms(2, 2, 0, 2), "╣": _arms(2, 2, 2, 0),
    "╦": _arms(0, 2, 2, 2), "╩": _arms(2, 0, 2, 2), "╬": _arms(2, 2, 2, 2),
    "╒": _arms(0, 1, 0, 2), "╓": _arms(0, 2, 0, 1), "╕": _arms(0, 1, 2, 0), "╖": _arms(0, 2, 1, 0),
    "╘": _arms(1, 0, 0, 2), "╙": _arms(2, 0, 0, 1), "╛": _arms(1, 0, 2, 0), "╜": _arms(2, 0, 1, 0),
    "╞": _arms(1, 1, 0, 2), "╟": _arms(2, 2, 0, 1), "╡": _arms(1, 1, 2, 0), "╢": _arms(2, 2, 1, 0),
    "╤": _arms(0, 1, 2, 2), "╥": _arms(0, 2, 1, 1), "╧": _arms(1, 0, 2, 2), "╨": _arms(2, 0, 1, 1),
    "╪": _arms(1, 1, 2, 2), "╫": _arms(2, 2, 1, 1),
}
SHADES = {"░": 0.25, "▒": 0.5, "▓": 0.75}


def draw_box(draw, x, y, arms, fg):
    """One box-drawing character: single arms run from the centre to the
    cell's edge; each double arm is two lines that stop where they meet the
    lines of a double arm across them, so corners, tees and crosses join."""
    cx, cy = x + CELL_W // 2, y + CELL_H // 2
    gap = 2  # half the distance between the two lines of a double arm
    for side, sign in (("l", -1), ("r", 1)):
        edge = x if sign < 0 else x + CELL_W - 1
        if arms[side] == 1:
            draw.line([(cx, cy), (edge, cy)], fill=fg)
        elif arms[side] == 2:
            for off in (-gap, gap):
                near, far = ("u", "d") if off < 0 else ("d", "u")
                reach = sign * gap if arms[near] == 2 else -sign * gap if arms[far] == 2 else 0
                draw.line([(cx + reach, cy + off), (edge, cy + off)], fill=fg)
    for side, sign in (("u", -1), ("d", 1)):
        edge = y if sign < 0 else y + CELL_H - 1
        if arms[side] == 1:
            draw.line([(cx, cy), (cx, edge)], fill=fg)
        elif arms[side] == 2:
            for off in (-gap, gap):
                near, far = ("l", "r") if off < 0 else ("r", "l")
                reach = sign * gap if arms[near] == 2 else -sign * gap if arms[far] == 2 else 0
                draw.line([(cx + off, cy + reach), (cx + off, edge)], fill=fg)


def render(cells, out_path):
    rows, columns = len(cells), len(cells[0])
    image = Image.new("RGB", (columns * CELL_W, rows * CELL_H))
    draw = ImageDraw.Draw(image)
    font = ImageFont.truetype(FONT, FONT_SIZE)
    for r, row in enumerate(cells):
        for c, (ch, fg, bg) in enumerate(row):
            x, y = c * CELL_W, r * CELL_H
            draw.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=bg)
            if ch == " ":
                continue
            if ch in BOX:
                draw_box(draw, x, y, BOX[ch], fg)
            elif ch == "█":
                draw.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=fg)
            elif ch == "▀":
                draw.rectangle([x, y, x + CELL_W - 1, y + CELL_H // 2 - 1], fill=fg)
            elif ch == "▄":
                draw.rectangle([x, y + CELL_H // 2, x + CELL_W - 1, y + CELL_H - 1], fill=fg)
            elif ch == "▌":
                draw.rectangle([x, y, x + CELL_W // 2 - 1, y + CELL_H - 1], fill=fg)
            elif ch == "▐":
                draw.rectangle([x + CELL_W // 2, y, x + CELL_W - 1, y + CELL_H - 1], fill=fg)
            elif ch in SHADES:
                mix = tuple(round(b + (f - b) * SHADES[ch]) for f, b in zip(fg, bg))
                draw.rectangle([x, y, x + CELL_W - 1, y + CELL_H - 1], fill=mix)
            else:
                draw.text((x, y + 1), ch, font=font, fill=fg)
    image.save(out_path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("-c", "--columns", type=int, default=80)
    parser.add_argument("-r", "--rows", type=int, default=25)
    parser.add_argument("output", help="the PNG file to write")
    args = parser.parse_args()
    capture = sys.stdin.buffer.read().decode("utf-8", errors="replace")
    render(parse(capture, args.columns, args.rows), args.output)


if __name__ == "__main__":
    main()
