#!/usr/bin/python3
"""The browser build played in headless Chromium.

Serves a built page folder (make web) on 127.0.0.1 and drives Chromium
through chromedriver: the fishing game's title, play, aim, casts and quit;
a fish landed and kept across reloads, saving blocked; Gem Catcher and hello. Prints one line per
check and closes with "N passed, N failed"; exits non-zero on any failure.

    tests/web/test_web.py build-web [screenshots-folder]
"""

import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time
import traceback

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

COLUMNS, ROWS, CELL_W, CELL_H = 78, 24, 13, 32
WAIT = 20.0  # seconds for anything the page is asked to do
RECORDS = "/home/web_user/.local/share/tesselink/records.txt"


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def browser(profile, extra=()):
    options = Options()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--window-size=1100,900", "--user-data-dir=" + profile) + tuple(extra):
        options.add_argument(arg)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
    return webdriver.Chrome(service=service, options=options)


def wait_for(what, test, timeout=WAIT):
    end = time.monotonic() + timeout
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.05)


class Page:
    def __init__(self, driver, url):
        self.driver = driver
        driver.get(url)
        self.canvas = driver.find_element(By.ID, "canvas")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def log(self):
        return self.js("return window.Module && Module.tq ? Module.tq.logText() : ''")

    def log_lines(self):
        return [line.split("] ", 1)[-1] for line in self.log().splitlines()]

    def wait_drawn(self):
        wait_for("the first frame", lambda: self.js(
            "return window.Module && Module.tqStats && Module.tqStats.titleAt > 0"))
        # And the web font: its arrival redraws every cell.
        wait_for("the font", lambda: self.js(
            "return document.fonts.check('bold 26px TqFont')"))
        time.sleep(0.3)

    def cells_lit(self, colour=None):
        """Per cell of the grid, how many of its pixels are lit (in colour)."""
        return self.js("""
            const [want] = arguments;
            const c = document.getElementById('canvas');
            const s = c.width / (78 * 13);
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            const lit = new Array(78 * 24).fill(0);
            for (let y = 0; y < c.height; y++) {
              for (let x = 0; x < c.width; x++) {
                const i = 4 * (y * c.width + x);
                const r = d[i] > 128, g = d[i + 1] > 128, b = d[i + 2] > 128;
                if (!(r || g || b)) continue;
                if (want && (r !== want[0] || g !== want[1] || b !== want[2])) continue;
                lit[Math.floor(y / (32 * s)) * 78 + Math.floor(x / (13 * s))]++;
              }
            }
            return lit;""", colour)

    def reticle_column(self):
        """The column of the shore row holding most of the red reticle, or
        None while it is not drawn."""
        row = self.cells_lit(RED)[22 * COLUMNS:23 * COLUMNS]
        return row.index(max(row)) if max(row) > 0 else None

    def key(self, text):
        ActionChains(self.driver).send_keys(text).perform()

    def pointer_to(self, column, row):
        """Moves the pointer into a cell, left of its middle: positions are
        unrounded cells, and what follows the pointer is drawn there, mostly
        in that cell."""
        rect = self.canvas.rect
        x = (column + 0.3) * CELL_W * rect["width"] / (COLUMNS * CELL_W) - rect["width"] / 2
        y = (row + 0.5) * CELL_H * rect["height"] / (ROWS * CELL_H) - rect["height"] / 2
        ActionChains(self.driver).move_to_element_with_offset(self.canvas, int(x), int(y)).perform()

    def click(self):
        ActionChains(self.driver).click().perform()

    def screenshot(self, folder, name):
        if folder:
            self.driver.save_screenshot(os.path.join(folder, name))


RED = [True, False, False]
CYAN = [False, True, True]
YELLOW = [True, True, False]


def check_fishing(driver, base, shots):
    page = Page(driver, base + "/index.html?game=fishing")
    page.wait_drawn()
    page.screenshot(shots, "web-fishing-title.png")
    lit = page.cells_lit(CYAN)
    lit_cells = sum(1 for n in lit if n > 0)
    assert lit_cells > 400, "the title lights %d cells" % lit_cells
    # "[ Press P to play ]  [ Press Q to quit ]" is row 19.
    row = lit[19 * COLUMNS:20 * COLUMNS]
    assert sum(1 for n in row if n > 0) > 20, "the title's prompt row is dark"

    # No sound before the first gesture: music asked for now waits for it.
    audio = """const v = Object.entries(Module.tq.voices).find(([id, v]) => v.music);
               return [Module.tq.audio.state, v[0], v[1].wanted, !!v[1].source];"""
    state, music, wanted, playing = page.js(audio)
    assert state != "running" and not playing, "sound before a gesture: %s" % state
    page.js("Module.tq.audioPlay(Number(arguments[0]), true)", music)
    assert page.js(audio)[2:] == [True, False], "music did not wait for the gesture"

    page.key("p")
    wait_for("play", lambda: "Made a fish!" in page.log())
    wait_for("the music", lambda: page.js(audio)[0::3] == ["running", True])
    # The reticle, red, follows the pointer's column on the shore row.
    for column in (15, 52):
        page.pointer_to(column, 10)
        wait_for("the reticle at column %d" % column,
                 lambda: page.reticle_column() == column)
    page.screenshot(shots, "web-fishing-play.png")
    page.click()
    time.sleep(0.4)
    page.click()
    wait_for("the cast", lambda: any(l.startswith("Cast strength: ") for l in page.log_lines())
             and any(l.startswith("Lure target y: ") for l in page.log_lines()))
    page.key("q")
    wait_for("the end", lambda: page.log_lines()[-1:] == ["LogManager shutdown"])
    assert page.js("return Module.tq.over") is True


def check_scaled(driver, base, shots):
    driver.set_window_size(2300, 1900)
    try:
        page = Page(driver, base + "/index.html?game=fishing")
        page.wait_drawn()
        # Shown at twice the size; its pixels at the scale the page's glyphs
        # were baked for (1), or drawn by the page at the shown size.
        wait_for("the canvas at twice the size", lambda: page.js(
            "const c = document.getElementById('canvas'), k = Module.tq.pixelScale || 2;"
            "return c.width === 1014 * k && c.height === 768 * k && c.clientWidth === 2028;"))
        page.key("p")
        wait_for("play", lambda: "Made a fish!" in page.log())
        for column in (7, 70):
            page.pointer_to(column, 5)
            wait_for("the reticle at column %d" % column,
                     lambda: page.reticle_column() == column)
        page.screenshot(shots, "web-fishing-scale2.png")
    finally:
        driver.set_window_size(1100, 900)


def lit_count(text):
    """Cells a line of text lights: every character but the spaces."""
    return sum(1 for ch in text if ch != " ")


def row_lit(page, row, colour=None):
    return sum(1 for n in page.cells_lit(colour)[row * COLUMNS:(row + 1) * COLUMNS] if n > 0)


def water_lure(page):
    """The lure in the water, red, as (cell, lit pixels), or None."""
    lit = page.cells_lit(RED)
    for i in range(9 * COLUMNS, 21 * COLUMNS):
        if lit[i] > 0:
            return i, lit[i]
    return None


def land_a_fish(page, timeout=240.0):
    """Casts and watches the lure: when its look changes from the resting
    "o" to a bite, clicks. Returns the catch line the game logged."""
    end = time.monotonic() + timeout
    delays = [0.45, 0.6, 0.3, 0.75, 0.5]
    casts = 0
    while time.monotonic() < end:
        # Aim ahead of the fish, which swim in from the left.
        page.pointer_to(50 + 7 * (casts % 3), 10)
        before = len(page.log_lines())
        page.click()
        time.sleep(delays[casts % len(delays)])
        page.click()
        casts += 1
        wait_for("the cast", lambda: any(
            l.startswith("Cast strength: ") for l in page.log_lines()[before:]))
        time.sleep(0.6)  # the lure's flight
        resting = water_lure(page)
        if resting is None:  # on the shore: pull it back in
            page.click()
            time.sleep(1.2)
            continue
        bitten = False
        watch_end = min(end, time.monotonic() + 30.0)
        while time.monotonic() < watch_end:
            now = water_lure(page)
            if now is not None and now[0] == resting[0] and now[1] != resting[1]:
                bitten = True
                break
            if any(l.startswith("It got away") for l in page.log_lines()[before:]):
                break
            time.sleep(0.05)
        page.click()
        if bitten:
            try:
                return wait_for("the catch", lambda: next(
                    (l for l in page.log_lines()[before:] if l.startswith("Caught ")), None),
                    timeout=2.0)
            except AssertionError:
                pass
        # Reeled in empty: the miss line goes, then cast again.
        time.sleep(1.2)
    raise AssertionError("no fish landed in %d casts" % casts)


def check_records(driver, base, shots):
    """A fish landed by clicks is on the title and in the catch log after a reload."""
    page = Page(driver, base + "/index.html?game=fishing")
    page.wait_drawn()
    page.key("p")
    wait_for("play", lambda: "Made a fish!" in page.log())
    line = land_a_fish(page)
    page.screenshot(shots, "web-fishing-caught.png")
    # "Caught a Guppy (Common) of length 7 inches!"
    words = line[len("Caught "):].split(" ", 1)[1]
    name, rest = words.split(" (", 1)
    rarity, length = rest.split(") of length ")
    length = int(length.split()[0])
    assert row_lit(page, 18, [True, False, True]) == lit_count(line), "no catch line on screen"
    log = page.log()
    assert "Records:" not in log, "records trouble: %s" % log
    page.key("q")
    wait_for("the end", lambda: page.log_lines()[-1:] == ["LogManager shutdown"])

    page = Page(driver, base + "/index.html?game=fishing")
    page.wait_drawn()
    # The title's bottom row names the best catch, in yellow.
    best = " Best catch: %s, %d inches " % (name, length)
    assert row_lit(page, 23, YELLOW) == lit_count(best), "the best catch is not on the title"
    page.screenshot(shots, "web-fishing-records.png")
    page.key("c")
    time.sleep(0.3)
    page.screenshot(shots, "web-fishing-catch-log.png")
    # The log's rows: the species in table order from row 8, each centred.
    species = ["Guppy", "Ampersalmon", "Bluefish", "Eel", "Flounder", "Boot", "Yellowfin Tuna"]
    for i, kind in enumerate(species):
        expect = ("%-16s%-8s%-9s%s" % (name, 1, "%d in" % length, rarity) if kind == name
                  else "??? - - ???")
        assert row_lit(page, 8 + i) == lit_count(expect), \
            "catch log row %d is not %r" % (8 + i, expect)
    assert row_lit(page, 16) == lit_count("All-time total: 1"), "the total is not 1"


def check_records_blocked(driver, base, shots):
    """With the records folder blocked, a save shows its failure on the canvas."""
    page = Page(driver, base + "/index.html?game=fishing")
    page.wait_drawn()
    # A file where the records' folder goes: nothing can be saved under it.
    page.js("""const dir = arguments[0].replace(/\\/[^/]*$/, '');
               if (Module.FS.analyzePath(dir).exists) {
                 for (const name of Module.FS.readdir(dir)) {
                   if (name !== '.' && name !== '..') Module.FS.unlink(dir + '/' + name);
                 }
                 Module.FS.rmdir(dir);
               }
               Module.FS.writeFile(dir, 'in the way');""", RECORDS)
    page.key("p")
    wait_for("play", lambda: "Made a fish!" in page.log())
    page.key("m")  # the sound choice is saved with the records
    shown = " Records not saved: cannot create the folder (kept in memory) "
    wait_for("the line under the head-up line",
             lambda: row_lit(page, 1, YELLOW) == lit_count(shown))
    page.screenshot(shots, "web-fishing-records-blocked.png")
    assert "Records: cannot create the folder" in page.log()


def check_storage_blocked(driver, base, shots):
    """A browser whose IndexedDB fails is told on the page that records stay in it."""
    broken = ("IDBFactory.prototype.open = function () {"
              " throw new Error('storage blocked'); };")
    with PageScript(driver, broken):
        page = Page(driver, base + "/index.html?game=fishing")
        page.wait_drawn()
        wait_for("the page to tell", lambda: "Records are kept until the page closes"
                 in (shown_message(driver) or ""))
        page.screenshot(shots, "web-fishing-storage-blocked.png")


class PageScript:
    """A script every page loads first, while the block runs."""

    def __init__(self, driver, source):
        self.driver, self.source = driver, source

    def __enter__(self):
        self.added = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                                 {"source": self.source})

    def __exit__(self, *exc):
        self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument",
                                    {"identifier": self.added["identifier"]})


def shown_message(driver):
    return wait_for("the message", lambda: driver.execute_script(
        "const m = document.getElementById('tq-message'); return !m.hidden && m.textContent;"))


def check_no_webassembly(driver, base, shots):
    with PageScript(driver, "delete window.WebAssembly;"):
        driver.get(base + "/index.html?game=fishing")
        assert "WebAssembly" in shown_message(driver)


def check_sound_blocked(driver, base, shots):
    blocked = ("AudioContext.prototype.resume = function () {"
               " return Promise.reject(new Error('blocked')); };")
    with PageScript(driver, blocked):
        page = Page(driver, base + "/index.html?game=fishing")
        page.wait_drawn()
        page.key("p")
        assert "blocks sound" in shown_message(driver)
        # The game plays on in silence.
        wait_for("play", lambda: "Made a fish!" in page.log())


def check_example(name, expect_log):
    def check(driver, base, shots):
        page = Page(driver, base + "/index.html?game=" + name)
        page.wait_drawn()
        lit = sum(1 for n in page.cells_lit() if n > 0)
        assert lit > 10, "%s lights %d cells" % (name, lit)
        assert expect_log in page.log(), "%s's log lacks %r" % (name, expect_log)
        # Each log line is a line of the browser's console too.
        console = [e["message"] for e in driver.get_log("browser")]
        assert any('"[0] GameManager started"' in m for m in console), \
            "the log is not in the console: %r" % console[:5]
        page.screenshot(shots, "web-%s.png" % name)
        page.key("q")
        wait_for(name + " to end", lambda: page.log_lines()[-1:] == ["LogManager shutdown"])
    return check


def check_hello_walks(driver, base, shots):
    page = Page(driver, base + "/index.html?game=hello")
    page.wait_drawn()

    def hero_columns():
        return sorted({i % COLUMNS for i, n in enumerate(page.cells_lit(YELLOW)) if n > 0})

    start = hero_columns()
    assert start, "no hero"
    # Held, the arrow walks the hero; released, the hero stops.
    ActionChains(driver).key_down(Keys.ARROW_RIGHT).perform()
    wait_for("the walk", lambda: hero_columns() and hero_columns()[0] >= start[0] + 3)
    ActionChains(driver).key_up(Keys.ARROW_RIGHT).perform()
    time.sleep(0.3)
    stopped = hero_columns()
    time.sleep(0.5)
    assert hero_columns() == stopped, "the hero walks on after the release"
    page.key("q")
    wait_for("hello to end", lambda: page.log_lines()[-1:] == ["LogManager shutdown"])


def check_dungeon(driver, base, shots):
    page = Page(driver, base + "/index.html?game=dungeon")
    page.wait_drawn()
    assert driver.title == "The Dungeon", "the page is titled %r" % driver.title
    # Its own grid: 64 x 24 square cells, whatever whole scale the page allows.
    width, height = page.js("const c = document.getElementById('canvas');"
                            "return [c.width, c.height];")
    assert width * 480 == height * 1280, "a %d x %d canvas" % (width, height)
    # The name typed into the prompt, then the first level.
    page.key("Web" + Keys.ENTER)
    wait_for("the first level", lambda: any(
        "Crawl: Web enters level 1" in line for line in page.log_lines()))
    time.sleep(0.3)
    lit = page.js("""
        const c = document.getElementById('canvas');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let lit = 0;
        for (let i = 0; i < d.length; i += 4) { if (d[i] + d[i + 1] + d[i + 2] > 96) lit++; }
        return lit / (c.width * c.height);""")
    assert lit > 0.02, "the level lights %.3f of the canvas" % lit
    page.screenshot(shots, "web-dungeon.png")
    page.key(Keys.ESCAPE)
    wait_for("the dungeon to end", lambda: page.log_lines()[-1:] == ["LogManager shutdown"])


CHECKS = [
    ("fishing: title, play, aim, cast, quit", check_fishing),
    ("fishing: whole scale 2 on a big page, pointer mapped back", check_scaled),
    ("fishing: a fish landed by clicks is on the title and in the log after a reload",
     check_records),
    ("fishing: a save that fails shows a line on the canvas", check_records_blocked),
    ("a browser whose storage fails is told so", check_storage_blocked),
    ("a browser without WebAssembly is told so", check_no_webassembly),
    ("blocked sound is told and the game plays on", check_sound_blocked),
    ("hello loads and draws", check_example("hello", "Loaded sprite 'hero'")),
    ("hello: a held arrow walks, its release stops", check_hello_walks),
    ("catcher loads and draws", check_example("catcher", "GameManager started")),
    ("dungeon: its own grid and title, a name typed, a level drawn", check_dungeon),
]


def run_checks(checks, folder, shots=None):
    """Serves the page folder and runs each (name, check) in one browser,
    a line for each and the totals last; returns the exit status."""
    folder = os.path.abspath(folder)
    shots = os.path.abspath(shots) if shots is not None else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    server = serve(folder)
    base = "http://127.0.0.1:%d" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="tq-web-")
    passed = failed = 0
    driver = browser(profile)
    try:
        for name, check in checks:
            try:
                check(driver, base, shots)
                passed += 1
                print("PASS", name, flush=True)
            except (AssertionError, WebDriverException):
                failed += 1
                print("FAIL", name, flush=True)
                traceback.print_exc()
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


def main():
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], "index.html")):
        print("usage: test_web.py <built page folder> [screenshots folder]", file=sys.stderr)
        return 2
    return run_checks(CHECKS, sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)


if __name__ == "__main__":
    sys.exit(main())
