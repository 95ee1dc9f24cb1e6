#!/usr/bin/python3
"""The browser build played in headless Chromium.

Serves a built page folder (make web) on 127.0.0.1 and drives Chromium
through chromedriver: the fishing game's title, play, aim, casts and quit;
records kept across reloads; Gem Catcher and hello. Prints one line per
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


def browser(profile):
    options = Options()
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--window-size=1100,900", "--user-data-dir=" + profile):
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

    def key(self, text):
        ActionChains(self.driver).send_keys(text).perform()

    def pointer_to(self, column, row):
        """Moves the pointer into a cell, left of its middle: positions are
        unrounded cells, and the canvas draws at the nearest cell."""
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
                 lambda: [i % COLUMNS for i, n in enumerate(page.cells_lit(RED))
                          if n > 0 and i // COLUMNS == 22] == [column])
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
        wait_for("the canvas at twice the size", lambda: page.js(
            "const c = document.getElementById('canvas');"
            "return c.width === 2028 && c.height === 1536 && c.clientWidth === 2028;"))
        page.key("p")
        wait_for("play", lambda: "Made a fish!" in page.log())
        for column in (7, 70):
            page.pointer_to(column, 5)
            wait_for("the reticle at column %d" % column,
                     lambda: [i % COLUMNS for i, n in enumerate(page.cells_lit(RED))
                              if n > 0 and i // COLUMNS == 22] == [column])
        page.screenshot(shots, "web-fishing-scale2.png")
    finally:
        driver.set_window_size(1100, 900)


def check_records(driver, base, shots):
    text = "tesselink-records 1\nfish 1 17 Guppy\ntotal 1\n"
    page = Page(driver, base + "/index.html?game=fishing")
    page.wait_drawn()
    before = page.js("return Module.tq.persisted")
    page.js("""Module.FS.mkdirTree(arguments[0].replace(/\\/[^/]*$/, ''));
               Module.FS.writeFile(arguments[0], arguments[1]); Module.tq.persist();""",
            RECORDS, text)
    wait_for("the records saved", lambda: page.js("return Module.tq.persisted") > before)
    page = Page(driver, base + "/index.html?game=fishing")
    page.wait_drawn()
    kept = page.js("try { return Module.FS.readFile(arguments[0], {encoding: 'utf8'}); }"
                   " catch (e) { return null; }", RECORDS)
    assert kept == text, "records after a reload: %r" % kept
    # The title shows the best catch, in yellow, on its bottom row.
    bottom = page.cells_lit(YELLOW)[23 * COLUMNS:]
    assert sum(1 for n in bottom if n > 0) > 10, "no best catch on the title"
    page.screenshot(shots, "web-fishing-records.png")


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
    ("fishing: records kept across reloads", check_records),
    ("a browser without WebAssembly is told so", check_no_webassembly),
    ("blocked sound is told and the game plays on", check_sound_blocked),
    ("hello loads and draws", check_example("hello", "Loaded sprite 'hero'")),
    ("hello: a held arrow walks, its release stops", check_hello_walks),
    ("catcher loads and draws", check_example("catcher", "GameManager started")),
    ("dungeon: its own grid and title, a name typed, a level drawn", check_dungeon),
]


def main():
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], "index.html")):
        print("usage: test_web.py <built page folder> [screenshots folder]", file=sys.stderr)
        return 2
    folder = os.path.abspath(sys.argv[1])
    shots = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    server = serve(folder)
    base = "http://127.0.0.1:%d" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="tq-web-")
    passed = failed = 0
    driver = browser(profile)
    try:
        for name, check in CHECKS:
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


if __name__ == "__main__":
    sys.exit(main())
