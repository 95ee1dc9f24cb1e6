#!/usr/bin/python3
"""The glyph scene's pages in headless Chromium, read back from the canvas:
the canvas pixel for pixel the frame the window draws of the same cells
(the native scene's screenshot), letters beyond ASCII from the font, a row
of crosses joined across every cell, also on a screen of 1.3 device pixels
a page pixel, tinted tiles from the game's sheet with its font, and a
sheet and a font the browser cannot decode or a font that is not there,
each logged once, the engine's font drawing instead. With baked glyphs that
cannot be read, the page draws the cells its own way, the engine's shapes
on exactly the pixels it computed. The scenes (the glyph_scene targets of
the browser build) must be in the page folder; the native scene is the
native build's page_glyph_scene. Closes with "N passed, N failed".

    tests/web/glyphs_web.py build-web [screenshots-folder [native-scene]]
"""

import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_web import Page, browser, run_checks, wait_for  # noqa: E402

COLUMNS, ROWS, CELL_W, CELL_H = 20, 8, 16, 32
WHITE, BLACK, GREEN, BLUE = (255, 255, 255), (0, 0, 0), (0, 255, 0), (0, 0, 255)
NATIVE_SCENE = None  # the native build's page_glyph_scene, from the command line
SITE = None  # the page folder


def png_pixels(data):
    """Width, height and RGB triples of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG"
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "an unread PNG kind"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                cur[i] = (cur[i] + a) & 255
            elif kind == 2:
                cur[i] = (cur[i] + b) & 255
            elif kind == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(cur)
        prev = cur
    pixels = [tuple(row[x * channels:x * channels + 3]) for row in rows for x in range(width)]
    return width, height, pixels


def native_frame():
    """The scene's frame as the window draws it: the native scene's
    screenshot, taken in a folder holding its sheet and font."""
    assert NATIVE_SCENE and os.path.isfile(NATIVE_SCENE), \
        "the native page_glyph_scene is needed (third argument)"
    folder = tempfile.mkdtemp(prefix="tq-native-")
    try:
        os.symlink(os.path.join(HERE, "..", "programs", "glyph_scene"),
                   os.path.join(folder, "glyph_scene"))
        os.mkdir(os.path.join(folder, "glyph_fonts"))
        shutil.copy(os.path.join(SITE, "tq-font.ttf"),
                    os.path.join(folder, "glyph_fonts", "game-font.ttf"))
        env = dict(os.environ, TESSELINK_DISPLAY="null", TESSELINK_AUDIO="null")
        shot = os.path.join(folder, "native.png")
        subprocess.run([NATIVE_SCENE, "--shot", shot], cwd=folder, env=env, check=True,
                       timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(shot, "rb") as f:
            return png_pixels(f.read())
    finally:
        shutil.rmtree(folder, ignore_errors=True)


class Canvas:
    """The canvas's pixels, read once, by cell and pixel of the cell."""

    def __init__(self, page):
        width, height, data = page.js("""
            const c = document.getElementById('canvas');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            return [c.width, c.height, Array.from(d)];""")
        self.width, self.data = width, data
        self.scale = width // (COLUMNS * CELL_W)
        assert self.scale * COLUMNS * CELL_W == width and self.scale * ROWS * CELL_H == height, \
            "a %d x %d canvas is no whole scale of the grid" % (width, height)

    def pixel(self, column, row, x, y):
        """The colour at device pixel (x, y) of a cell."""
        px = column * CELL_W * self.scale + x
        py = row * CELL_H * self.scale + y
        i = 4 * (py * self.width + px)
        return tuple(self.data[i:i + 3])

    def cell(self, column, row):
        side_x, side_y = CELL_W * self.scale, CELL_H * self.scale
        return {(x, y): self.pixel(column, row, x, y)
                for y in range(side_y) for x in range(side_x)}

    def lit(self, column, row):
        return sum(1 for c in self.cell(column, row).values() if max(c) > 96)


def covered(rects, scale):
    """Device pixels of a cell under each shape rectangle, with its coverage."""
    under = {}
    for left, top, width, height, coverage in rects:
        for y in range(top * scale, (top + height) * scale):
            for x in range(left * scale, (left + width) * scale):
                under[(x, y)] = coverage
    return under


def shape_of(page, code):
    rects = page.js("const s = Module.tq.shapes.get(arguments[0]);"
                    "return s ? s.map(r => [r[0], r[1], r[2], r[3], r[4]]) : null;", code)
    assert rects, "the page was not handed U+%04X" % code
    return rects


def near(colour, expect, within=3):
    return all(abs(a - b) <= within for a, b in zip(colour, expect))


def open_scene(driver, base, name):
    page = Page(driver, base + "/" + name + ".html")
    page.wait_drawn()
    return page


def check_drawn(driver, base, shots):
    # Room for scale 1 only, the scale of the window's frame it is held to.
    driver.set_window_size(500, 450)
    try:
        drawn(driver, base, shots)
    finally:
        driver.set_window_size(1100, 900)


def drawn(driver, base, shots):
    page = open_scene(driver, base, "glyph_scene")
    wait_for("the sheet and the font", lambda: page.js(
        "return Module.tq.sheetState === 1 && Module.tq.fontState === 1"))
    time.sleep(0.3)  # their arrival draws every cell again
    page.screenshot(shots, "web-glyph-scene.png")
    canvas = Canvas(page)
    scale = canvas.scale

    # é, ♥ and · in the game's font, and a box for a value that is no code
    # point, as the window draws them; the blank cell stays dark.
    assert page.js("return Module.tq.pixelScale") == 1, "the cells are not composed at scale 1"
    for column in (1, 2, 3, 5, 7):
        assert canvas.lit(column, 1) > 0, "column %d of row 1 is dark" % column
    assert canvas.lit(4, 1) == 0, "column 4 of row 1 is lit"
    # Which makes the cross's line one unbroken run along the whole row.
    band = range(3 * CELL_H * scale, 4 * CELL_H * scale)
    full = [y for y in band if all(canvas.data[4 * (y * canvas.width + x)] == 255
                                   for x in range(canvas.width))]
    assert full, "no pixel row of the crosses runs unbroken across the canvas"

    # Tinted: the foreground through the tile's alpha.
    check_tiles(canvas, GREEN)

    # And every pixel the window's: the page puts the composed pixels as
    # they are, and the tinted sheet's alpha comes through its decoding
    # unchanged, so nothing may differ at all.
    width, height, want = native_frame()
    assert (width, height) == (canvas.width, len(canvas.data) // (4 * canvas.width)), \
        "the window's frame is %d x %d" % (width, height)
    differ = [(i % width, i // width, tuple(canvas.data[4 * i:4 * i + 3]), colour)
              for i, colour in enumerate(want) if tuple(canvas.data[4 * i:4 * i + 3]) != colour]
    assert not differ, "%d pixels differ from the window's, the first %r" % (
        len(differ), differ[:5])

    # On the screen too: Chromium's own screenshot of the canvas, one page
    # pixel a device pixel, is the window's frame.
    left, top, shown_width, shown_height, ratio = page.js("""
        const r = document.getElementById('canvas').getBoundingClientRect();
        return [r.left, r.top, r.width, r.height, window.devicePixelRatio];""")
    assert ratio == 1 and (shown_width, shown_height) == (width, height), \
        "the canvas shows at %r x %r, ratio %r" % (shown_width, shown_height, ratio)
    shot_width, _, shot = png_pixels(page.driver.get_screenshot_as_png())
    # A canvas laid out at half a pixel is shown on the next whole one.
    x0, y0 = int(math.floor(left + 0.5)), int(math.floor(top + 0.5))
    on_screen = [(x, y, shot[(y0 + y) * shot_width + x0 + x], want[y * width + x])
                 for y in range(height) for x in range(width)
                 if shot[(y0 + y) * shot_width + x0 + x] != want[y * width + x]]
    assert not on_screen, "%d screen pixels differ from the window's, the first %r" % (
        len(on_screen), on_screen[:5])

    assert not [l for l in page.log_lines() if l.startswith("WebBackend:")], page.log()
    page.key("q")
    wait_for("the end", lambda: page.log_lines()[-1:] == ["LogManager shutdown"])


def check_unbaked(driver, base, shots):
    """Baked glyphs that cannot be read: logged once, and the page draws the
    cells as before, from the browser's text and the shapes handed over."""
    page = open_scene(driver, base, "glyph_scene_unbaked")
    wait_for("the sheet and the font", lambda: page.js(
        "return Module.tq.sheetState === 1 && Module.tq.fontState === 1"))
    time.sleep(0.3)
    page.screenshot(shots, "web-glyph-scene-unbaked.png")
    told = [l for l in page.log_lines() if "baked glyphs" in l]
    assert len(told) == 1 and "tq-glyphs.bin" in told[0], page.log()
    assert not page.js("return Module.tq.pixelScale"), "composed without glyphs"
    canvas = Canvas(page)
    scale = canvas.scale

    # é, ♥ and · in the game's font, and U+FFFD for a value that is no code
    # point; the blank cell, a control and a wide space stay dark.
    for column in (1, 2, 3, 5, 7):
        assert canvas.lit(column, 1) > 0, "column %d of row 1 is dark" % column
    for column in (4, 8, 9):
        assert canvas.lit(column, 1) == 0, "column %d of row 1 is lit" % column

    # The shapes on exactly the pixels handed over: the foreground over the
    # background by the coverage, nothing elsewhere.
    for column, row, code in [(c, 3, 0x253C) for c in range(COLUMNS)] + \
            [(1, 5, 0x2592), (2, 5, 0x2588), (3, 5, 0x2580)]:
        under = covered(shape_of(page, code), scale)
        for xy, colour in canvas.cell(column, row).items():
            alpha = under.get(xy, 0.0)
            expect = tuple(round(255 * alpha) for _ in range(3))
            assert near(colour, expect), "U+%04X at (%d, %d), pixel %r: %r, not %r" % (
                code, column, row, xy, colour, expect)
    # Which makes the cross's line one unbroken run along the whole row.
    band = range(3 * CELL_H * scale, 4 * CELL_H * scale)
    full = [y for y in band if all(canvas.data[4 * (y * canvas.width + x)] == 255
                                   for x in range(canvas.width))]
    assert full, "no pixel row of the crosses runs unbroken across the canvas"

    check_tiles(canvas, GREEN)
    page.key("q")
    wait_for("the end", lambda: page.log_lines()[-1:] == ["LogManager shutdown"])


def check_fractional_ratio(driver, base, shots):
    """On a screen of 1.3 device pixels a page pixel, the cells' edges fall
    inside device pixels: the crosses' line must still run unbroken."""
    profile = tempfile.mkdtemp(prefix="tq-web-")
    zoomed = browser(profile, ["--force-device-scale-factor=1.3"])
    try:
        page = open_scene(zoomed, base, "glyph_scene")
        # The canvas's own pixels: composed at a whole scale, or drawn by the
        # page on device pixels.
        full = page.js("""
            const c = document.getElementById('canvas');
            const k = Module.tq.pixelScale || Module.tq.scale * Module.tq.ratio;
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let full = 0;
            for (let y = Math.round(3 * 32 * k); y < Math.round(4 * 32 * k); y++) {
              let x = 0;
              while (x < c.width && d[4 * (y * c.width + x)] === 255) x++;
              if (x === c.width) full++;
            }
            return full;""")
        assert full > 0, "no device pixel row of the crosses runs unbroken"
        page.screenshot(shots, "web-glyph-scene-ratio-1.3.png")
        # And on the screen, stretched by the browser: a device pixel row of
        # the crosses bright all along, where a seam would leave it dark.
        left, top, width, height = page.js("""
            const r = document.getElementById('canvas').getBoundingClientRect(),
                  k = window.devicePixelRatio;
            return [r.left * k, r.top * k, r.width * k, r.height * k];""")
        shot_width, _, shot = png_pixels(zoomed.get_screenshot_as_png())
        x0, x1 = int(round(left)) + 1, int(round(left + width)) - 1
        rows = range(int(top + 3 * height / ROWS) + 1, int(top + 4 * height / ROWS) - 1)
        bright = [y for y in rows if min(shot[y * shot_width + x][0] for x in range(x0, x1)) > 200]
        assert bright, "no screen row of the crosses runs unbroken"
    finally:
        zoomed.quit()
        shutil.rmtree(profile, ignore_errors=True)


def check_tiles(canvas, ink):
    """The sheet's two tiles, stretched to their cells at row 6: tile 0 ink
    on its left half and the blue background on its right; tile 1 an ink
    frame, one tile pixel wide, around blue."""
    side_x, side_y = CELL_W * canvas.scale, CELL_H * canvas.scale
    tile_x, tile_y = side_x // 8, side_y // 8
    for (x, y), colour in canvas.cell(1, 6).items():
        expect = ink if x < side_x // 2 else BLUE
        assert colour == expect, "tile 0, pixel (%d, %d): %r" % (x, y, colour)
    for (x, y), colour in canvas.cell(2, 6).items():
        edge = x < tile_x or x >= side_x - tile_x or y < tile_y or y >= side_y - tile_y
        assert colour == (ink if edge else BLUE), "tile 1, pixel (%d, %d): %r" % (x, y, colour)


def check_sheet(name, ink):
    def check(driver, base, shots):
        page = open_scene(driver, base, name)
        wait_for("the sheet", lambda: page.js("return Module.tq.sheetState === 1"))
        time.sleep(0.3)
        page.screenshot(shots, "web-%s.png" % name.replace("_", "-"))
        check_tiles(Canvas(page), ink)
        page.key("q")
        wait_for("the end", lambda: page.log_lines()[-1:] == ["LogManager shutdown"])
    return check


def check_unusable(name, files, sheet_state):
    """A scene whose files cannot be used: each named in the log once."""
    def check(driver, base, shots):
        page = open_scene(driver, base, name)
        wait_for("the files' lines", lambda: all(
            any(f in l for l in page.log_lines()) for f in files))
        wait_for("the sheet", lambda: page.js("return Module.tq.sheetState") == sheet_state)
        time.sleep(0.5)  # frames after them log nothing more
        page.screenshot(shots, "web-%s.png" % name.replace("_", "-"))
        lines = page.log_lines()
        for f in files:
            told = [l for l in lines if f in l]
            assert len(told) == 1, "%s logged %d times: %r" % (f, len(told), told)
        check_font_fallback(page, tiled=sheet_state == 1)
        page.key("q")
        wait_for("the end", lambda: page.log_lines()[-1:] == ["LogManager shutdown"])
    return check


def check_font_fallback(page, tiled):
    canvas = Canvas(page)
    # The engine's font draws the letters; the shapes stay the engine's.
    for column in (1, 2, 3, 5):
        assert canvas.lit(column, 1) > 0, "column %d of row 1 is dark" % column
    assert canvas.lit(2, 5) == CELL_W * CELL_H * canvas.scale ** 2, "the full block is not full"
    if tiled:
        check_tiles(canvas, GREEN)
        return
    # No tile: the cell is not the tile's halves.
    left = [c for (x, y), c in canvas.cell(1, 6).items() if x < CELL_W * canvas.scale // 2]
    assert any(c != GREEN for c in left), "a tile from a sheet that did not decode"


CHECKS = [
    ("glyph scene: the window's pixels: letters, crosses joined, tinted tiles, the game's font",
     check_drawn),
    ("glyph scene: lines join at a fractional device pixel ratio", check_fractional_ratio),
    ("glyph scene: baked glyphs that cannot be read are logged once, the page draws",
     check_unbaked),
    # With no transparency the grey level tints; own colours ignore the foreground.
    ("glyph scene: an opaque sheet tinted by its grey", check_sheet("glyph_scene_opaque", GREEN)),
    ("glyph scene: a sheet in its own colours", check_sheet("glyph_scene_own", WHITE)),
    ("glyph scene: a sheet and a font that do not decode are logged once, the font draws",
     check_unusable("glyph_scene_broken", ["broken.png", "broken.ttf"], -1)),
    ("glyph scene: a font that is not there is logged once, the engine's draws",
     check_unusable("glyph_scene_missing", ["missing.ttf"], 1)),
]


def main():
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], "glyph_scene.html")):
        print("usage: glyphs_web.py <built page folder holding glyph_scene.html> [screenshots]",
              file=sys.stderr)
        return 2
    global NATIVE_SCENE, SITE
    NATIVE_SCENE = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    SITE = os.path.abspath(sys.argv[1])
    return run_checks(CHECKS, sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)


if __name__ == "__main__":
    sys.exit(main())
