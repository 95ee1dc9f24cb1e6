#!/usr/bin/python3
"""Holds a key in the key repeat scene's page in headless Chromium: the
repeats come on the game's frames, flagged, and the browser's own keydown
repeats are dropped. The scene (target key_repeat_scene of the browser
build) must be in the page folder.

    tests/web/key_repeat_web.py build-web
"""

import os
import shutil
import sys
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import key_repeat_e2e  # noqa: E402
from test_web import Page, browser, serve, wait_for  # noqa: E402

SCENE = "key_repeat_scene"


def events(page):
    found = []
    for line in page.log_lines():
        match = key_repeat_e2e.LINE.search(line)
        if match:
            found.append((int(match.group(1)), int(match.group(2)), match.group(3)))
    return found


def main():
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], SCENE + ".html")):
        print("usage: key_repeat_web.py <built page folder holding %s.html>" % SCENE,
              file=sys.stderr)
        return 2
    site = tempfile.mkdtemp(prefix="tq-web-repeat-")
    profile = tempfile.mkdtemp(prefix="tq-web-")
    shutil.copytree(os.path.abspath(sys.argv[1]), site, dirs_exist_ok=True)
    server = serve(site)
    driver = browser(profile)
    try:
        base = "http://127.0.0.1:%d" % server.server_address[1]
        # The scene's defaults: the delay and interval the checks expect.
        key_repeat_e2e.DELAY, key_repeat_e2e.INTERVAL = 6, 3
        page = Page(driver, base + "/" + SCENE + ".html")
        page.wait_drawn()
        ActionChains(driver).key_down("b").perform()
        # Held: a browser sends its own repeated keydowns meanwhile, which
        # ChromeDriver does not, so the page is sent them here.
        end = time.monotonic() + key_repeat_e2e.HOLD
        while time.monotonic() < end:
            page.js("window.dispatchEvent(new KeyboardEvent('keydown',"
                    " {code: 'KeyB', key: 'b', repeat: true}));")
            time.sleep(0.04)
        ActionChains(driver).key_up("b").perform()
        wait_for("the release", lambda: any(
            e[1] == key_repeat_e2e.KEY_B and e[2] == "released" for e in events(page)))
        print("PASS browser:", key_repeat_e2e.check_schedule(events(page)))
        page.key("q")
        wait_for("the end", lambda: page.log_lines()[-1:] == ["LogManager shutdown"])
        return 0
    except (AssertionError, key_repeat_e2e.Failure) as failure:
        print("FAIL browser:", failure)
        print(page.log() if "page" in locals() else "")
        return 1
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
        shutil.rmtree(site, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
