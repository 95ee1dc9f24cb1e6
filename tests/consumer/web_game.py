#!/usr/bin/python3
"""A game made by scripts/new-game, built for the browser against an
installed engine, played in headless Chromium: its page's title is the one
the game sets, an arrow key moves the walker, the Log button shows the
game's log line, the save button saves the log, Q ends it.

    tests/consumer/web_game.py <page folder> <game name> [screenshots folder]
"""

import os
import shutil
import sys
import tempfile
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import test_web  # noqa: E402  (the page helpers)

YELLOW = test_web.YELLOW


def walker_columns(page):
    return sorted({i % test_web.COLUMNS for i, n in enumerate(page.cells_lit(YELLOW)) if n > 0})


def play(driver, base, name, downloads, shots):
    page = test_web.Page(driver, "%s/%s.html" % (base, name))
    page.wait_drawn()
    assert driver.title == name + ", a Tesselink game", "the page is titled %r" % driver.title
    game = driver.find_element(By.ID, "tq-game").text
    assert game == name, "the bar names %r" % game

    start = walker_columns(page)
    assert start, "no walker on the canvas"
    page.key(Keys.ARROW_RIGHT)
    test_web.wait_for("the walker a cell right",
                      lambda: walker_columns(page) == [c + 1 for c in start])

    line = "%s: the walker starts at 39, 12" % name
    driver.find_element(By.ID, "tq-show-log").click()
    panel = driver.find_element(By.ID, "tq-log")
    assert panel.is_displayed() and line in panel.text, "the log shows %r" % panel.text[:200]
    # The canvas shrinks to make room for the log, and its last row still shows.
    canvas, stage = (driver.find_element(By.ID, i).rect for i in ("canvas", "tq-stage"))
    assert canvas["y"] + canvas["height"] <= stage["y"] + stage["height"] + 1, \
        "the canvas runs under the log: %r in %r" % (canvas, stage)
    page.screenshot(shots, "web-%s-log.png" % name)

    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    driver.find_element(By.ID, "tq-save-log").click()
    saved = os.path.join(downloads, "tesselink.log")
    test_web.wait_for("the saved log", lambda: os.path.isfile(saved))
    time.sleep(0.2)
    with open(saved, encoding="utf-8") as f:
        assert line in f.read(), "the saved log lacks %r" % line

    page.key("q")
    test_web.wait_for("the quit", lambda: "%s: quit" % name in page.log())
    test_web.wait_for("the end", lambda: page.js("return Module.tq.over") is True)


def main():
    if len(sys.argv) not in (3, 4) or not os.path.isfile(os.path.join(sys.argv[1], sys.argv[2] + ".html")):
        print("usage: web_game.py <page folder> <game name> [screenshots folder]", file=sys.stderr)
        return 2
    folder, name = os.path.abspath(sys.argv[1]), sys.argv[2]
    shots = os.path.abspath(sys.argv[3]) if len(sys.argv) > 3 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    server = test_web.serve(folder)
    base = "http://127.0.0.1:%d" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="tq-web-")
    downloads = tempfile.mkdtemp(prefix="tq-web-saved-")
    driver = test_web.browser(profile)
    try:
        play(driver, base, name, downloads, shots)
        print("web_game: %s plays in the browser" % name)
        return 0
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(downloads, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
