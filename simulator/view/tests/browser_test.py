#!/usr/bin/env python3
"""The view in a real browser: starts `termsim view`, opens its page in headless
chromium, starts AirSwitch from the page's console, clicks its ON picture on
the page's screen, sees the question in the page's picture, answers Yes on the
page, expects the OFF picture in assert mode, records all of it, and replays
the recording with `termsim run`.

usage: browser_test.py TERMSIM WORKDIR [SCREENSHOT]
Exit 0 when it passed, 1 when it failed, 77 (skipped) when no browser starts.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def skip(why):
    print("SKIPPED: " + why)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    skip("python3-selenium is not installed")


def start_browser(profile):
    driver_path = shutil.which("chromedriver")
    browser_path = shutil.which("chromium")
    if not driver_path or not browser_path:
        skip("chromium and chromium-driver are not installed")
    options = webdriver.ChromeOptions()
    options.binary_location = browser_path
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--disable-dev-shm-usage", "--window-size=1280,900", "--user-data-dir=" + profile):
        options.add_argument(flag)
    try:
        return webdriver.Chrome(service=Service(driver_path), options=options)
    except Exception as error:  # the browser cannot start here
        skip("chromium does not start: " + str(error).splitlines()[0])


# The page's screen picture, read back from its canvas as "RRGGBB" at x, y.
PIXEL = """
const c = document.getElementById('screen');
const d = c.getContext('2d').getImageData(arguments[0], arguments[1], 1, 1).data;
return [d[0], d[1], d[2]].map(v => v.toString(16).padStart(2, '0')).join('').toUpperCase();
"""

PICTURE = "return document.getElementById('screen').toDataURL();"


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    termsim, workdir = sys.argv[1], sys.argv[2]
    screenshot = sys.argv[3] if len(sys.argv) > 3 else None
    os.makedirs(workdir, exist_ok=True)
    recording = os.path.join(workdir, "recorded.tsim")
    if os.path.exists(recording):
        os.remove(recording)

    view = subprocess.Popen([termsim, "view"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True, cwd=workdir)
    first = view.stdout.readline().strip()
    match = re.fullmatch(r"view: (http://127\.0\.0\.1:\d+/\?token=[0-9a-f]{32})", first)
    if not match:
        print("termsim view's first line is not its URL: " + repr(first))
        view.kill()
        return 1
    url = match.group(1)

    profile = tempfile.mkdtemp(prefix="termsim-browser-")
    driver = None
    try:
        driver = start_browser(profile)
        wait = WebDriverWait(driver, 20)
        driver.get(url)
        wait.until(lambda d: d.find_element(By.ID, "connection").text == "live")
        canvas = driver.find_element(By.ID, "screen")
        wait.until(lambda d: int(canvas.get_attribute("data-frames") or 0) > 0)

        def run(line):
            box = driver.find_element(By.ID, "command")
            box.send_keys(line + "\n")

        def console_has(text):
            return lambda d: text in d.find_element(By.ID, "console").text

        # A tap on the page's screen at screen coordinates, as the browser's own
        # mouse input (the page turns it into a press and a release).
        def tap(x, y):
            left, top, factor = driver.execute_script(
                "const c = document.getElementById('screen'); const b = c.getBoundingClientRect();"
                "return [b.left, b.top, b.width / c.width];")
            point = {"x": left + (x + 0.5) * factor, "y": top + (y + 0.5) * factor}
            driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": "mouseMoved", **point})
            for kind in ("mousePressed", "mouseReleased"):
                driver.execute_cdp_cmd("Input.dispatchMouseEvent",
                                       {"type": kind, "button": "left", "clickCount": 1, **point})

        run("record start recorded.tsim")
        wait.until(console_has("recording to"))
        run("start AirSwitch")
        run("wait window AirSwitch")
        wait.until(console_has("OK"))
        wait.until(lambda d: "AirSwitch" in d.find_element(By.ID, "processes").text)

        # Where AirSwitch's ON picture lies (control 1006: the WLAN is on at boot),
        # as the page's window tree gives it.
        rect = control_rect(driver, canvas, 1006)
        before = driver.execute_script(PIXEL, rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)
        picture = driver.execute_script(PICTURE)
        tap(rect[0] + rect[2] // 2, rect[1] + rect[3] // 2)

        # The question shows in the page's picture: the box is up and the picture changed.
        box = wait.until(lambda d: message_box_on_page(d, canvas))
        wait.until(lambda d: d.execute_script(PICTURE) != picture)
        yes = box["yes"]
        tap(yes[0] + yes[2] // 2, yes[1] + yes[3] // 2)

        # The OFF picture replaces the ON one: assert mode turns a click into an expectation.
        off = wait.until(lambda d: control_rect(d, canvas, 1005, required=False))
        driver.find_element(By.ID, "assert").click()
        tap(off[0] + off[2] // 2, off[1] + off[3] // 2)
        item = wait.until(lambda d: next((li for li in d.find_elements(By.CSS_SELECTOR, "#expectations li")
                                          if li.text == "expect control AirSwitch 1005 visible"), None))
        item.click()
        wait.until(console_has("expect control AirSwitch 1005 visible"))
        driver.find_element(By.ID, "assert").click()
        after = driver.execute_script(PIXEL, off[0] + off[2] // 2, off[1] + off[3] // 2)
        if before == after:
            print("the page's picture did not change where ON became OFF (" + before + ")")
            return 1
        run("expect radio wlan off")
        driver.find_element(By.ID, "record").click()
        wait.until(lambda d: re.search(r"recorded \d+ lines? to", d.find_element(By.ID, "console").text))
        if screenshot:
            driver.execute_script("window.scrollTo(0, 0)")
            driver.save_screenshot(screenshot)
        driver.find_element(By.ID, "quit").click()
        view.wait(timeout=20)
    except Exception:
        if driver:
            driver.find_element(By.ID, "command").send_keys("input\n")
            time.sleep(1)
            print("---- the page's console\n" + driver.find_element(By.ID, "console").text)
            driver.save_screenshot(os.path.join(workdir, "failed.png"))
            print("the page as it was: " + os.path.join(workdir, "failed.png"))
        raise
    finally:
        if driver:
            driver.quit()
        if view.poll() is None:
            view.kill()
        shutil.rmtree(profile, ignore_errors=True)

    with open(recording, encoding="utf-8") as file:
        script = file.read()
    print("---- recorded script\n" + script + "----")
    for wanted in ("start AirSwitch", "click AirSwitch 1006", "answer yes",
                   "expect control AirSwitch 1005 visible", "expect radio wlan off"):
        if wanted not in script:
            print("the recording lacks " + repr(wanted))
            return 1
    replay = subprocess.run([termsim, "run", recording], capture_output=True, text=True, timeout=120)
    print(replay.stdout + replay.stderr)
    summary = re.search(r"(\d+) passed, (\d+) failed", replay.stdout)
    if replay.returncode != 0 or not summary or summary.group(2) != "0" or summary.group(1) == "0":
        print("the recording does not replay")
        return 1
    print("browser test passed: the recording replays with " + summary.group(0))
    return 0


def control_rect(driver, canvas, control_id, required=True):
    """The rectangle of the control with that id, from the page's windows pane."""
    driver.find_element(By.CSS_SELECTOR, ".tab[data-pane=windows]").click()
    WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "windows").text.strip() != "")
    text = driver.find_element(By.ID, "windows").text
    driver.find_element(By.CSS_SELECTOR, ".tab[data-pane=console]").click()
    match = re.search(r" id %d .* visible .* rect (-?\d+),(-?\d+) (\d+)x(\d+)" % control_id, text)
    if not match:
        if required:
            raise AssertionError("no visible control %d in\n%s" % (control_id, text))
        return None
    return [int(v) for v in match.groups()]


def message_box_on_page(driver, canvas):
    """The message box's Yes button, once the window tree has the box."""
    driver.find_element(By.CSS_SELECTOR, ".tab[data-pane=windows]").click()
    WebDriverWait(driver, 10).until(lambda d: d.find_element(By.ID, "windows").text.strip() != "")
    text = driver.find_element(By.ID, "windows").text
    driver.find_element(By.CSS_SELECTOR, ".tab[data-pane=console]").click()
    if "Dialog \"WLAN\"" not in text:
        return None
    match = re.search(r"Button \"[^\"]*\" id 6 .* visible .* rect (\d+),(\d+) (\d+)x(\d+)", text)
    if not match:
        return None
    yes = [int(v) for v in match.groups()]
    return {"yes": yes}


if __name__ == "__main__":
    sys.exit(main())
