#!/usr/bin/python3
"""Figures of the browser build (make bench-web): the fishing game's download
size (gzip), the time from page load to the title drawn in headless
Chromium, and the cost of a play frame there (performance.now around
GameManager::runFrame); with the glyph scene in the folder, the cost of a
frame that draws all its cells again (letters, shapes and tinted tiles). A
measurement, not a test: it asserts nothing.

    bench/web_page.py build-web
"""

import gzip
import os
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import test_web  # noqa: E402  the page driver and server


def download_size(folder, game):
    total = 0
    for suffix in (".js", ".wasm", ".data"):
        with open(os.path.join(folder, game + suffix), "rb") as f:
            total += len(gzip.compress(f.read(), 9))
    return total


def main():
    folder = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web")
    size = download_size(folder, "fishing")
    print("fishing download (js + wasm + data, gzip -9): %.0f KiB" % (size / 1024))
    server = test_web.serve(folder)
    base = "http://127.0.0.1:%d" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="tq-web-bench-")
    driver = test_web.browser(profile)
    try:
        loads = []
        for _ in range(5):
            page = test_web.Page(driver, base + "/index.html?game=fishing")
            page.wait_drawn()
            loads.append(page.js("return Module.tqStats.titleAt"))
        print("page load to title drawn: median %.0f ms (of %s)" %
              (statistics.median(loads), ", ".join("%.0f" % ms for ms in loads)))
        page.key("p")
        test_web.wait_for("play", lambda: "Made a fish!" in page.log())
        page.js("const s = Module.tqStats; s.frames = 0; s.frameMsSum = 0; s.frameMsMax = 0;")
        for column in range(5, 75, 5):
            page.pointer_to(column, 10)
            time.sleep(0.25)
        frames, total, worst = page.js(
            "const s = Module.tqStats; return [s.frames, s.frameMsSum, s.frameMsMax];")
        print("play frame: mean %.2f ms, worst %.2f ms over %d frames" %
              (total / max(frames, 1), worst, frames))
        if os.path.isfile(os.path.join(folder, "glyph_scene.html")):
            glyph_frames(driver, base)
    finally:
        driver.quit()
        server.shutdown()
    return 0


def glyph_frames(driver, base):
    page = test_web.Page(driver, base + "/glyph_scene.html")
    page.wait_drawn()
    test_web.wait_for("the sheet", lambda: page.js("return Module.tq.sheetState === 1"))
    # Every cell drawn again at each frame, as after a new scale.
    page.js("const s = Module.tqStats; s.frames = 0; s.frameMsSum = 0; s.frameMsMax = 0;"
            "window.tqWhole = setInterval(() => { Module.tq.whole = true; }, 4);")
    time.sleep(3)
    frames, total, worst = page.js(
        "clearInterval(window.tqWhole); const s = Module.tqStats;"
        "return [s.frames, s.frameMsSum, s.frameMsMax];")
    cells = page.js("return Module.tq.columns * Module.tq.rows")
    print("glyph scene frame, all %d cells drawn: mean %.2f ms, worst %.2f ms over %d frames" %
          (cells, total / max(frames, 1), worst, frames))


if __name__ == "__main__":
    sys.exit(main())
