#!/usr/bin/env python3
"""Opens the served bench page in headless Chromium through chromedriver (the
W3C WebDriver protocol, the standard library's HTTP client) and watches it as a
person would: what the table shows, sampled every 200 ms, then the page at a
phone's width, screenshots of both, and every URL the page asked for.

Prints one JSON object per line: {"t": epoch ms, "rows": [[cell, ...], ...],
"lost": [bool, ...], "updates": n} per sample, then {"network": [url, ...],
"phoneOverflow": px, "desktopWidth": px}. Exits 2 when the browser cannot be
started."""

import argparse
import base64
import json
import socket
import subprocess
import sys
import time
import urllib.request

READ_TABLE = """
const rows = [...document.querySelectorAll('#terminals tbody tr')];
return {rows: rows.map(r => [...r.cells].map(c => c.textContent)),
        lost: rows.map(r => r.classList.contains('lost')),
        updates: Number(document.body.dataset.updates || 0)};
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Driver:
    def __init__(self, port):
        self.base = "http://127.0.0.1:%d" % port
        self.session = None

    def call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=60) as reply:
            return json.loads(reply.read() or b"{}").get("value")

    def start(self):
        capabilities = {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": "/usr/bin/chromium",
                                   "args": ["--headless=new", "--no-sandbox", "--disable-gpu",
                                            "--disable-dev-shm-usage", "--no-first-run",
                                            "--window-size=1366,768"]},
            "goog:loggingPrefs": {"performance": "ALL"}}}
        self.session = "/session/" + self.call("POST", "/session", {"capabilities": capabilities})["sessionId"]

    def do(self, method, path, body=None):
        return self.call(method, self.session + path, body)


def wait_for_driver(driver, process):
    deadline = time.time() + 20
    while time.time() < deadline and process.poll() is None:
        try:
            driver.call("GET", "/status")
            return True
        except OSError:
            time.sleep(0.1)
    return False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--url", required=True)
    parser.add_argument("--seconds", type=float, required=True)
    parser.add_argument("--shots", required=True, help="folder for desktop.png and phone.png")
    args = parser.parse_args()

    port = free_port()
    chromedriver = subprocess.Popen(["chromedriver", "--port=%d" % port, "--allowed-ips=127.0.0.1"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    driver = Driver(port)
    try:
        if not wait_for_driver(driver, chromedriver):
            print("chromedriver did not start", file=sys.stderr)
            return 2
        driver.start()
        driver.do("POST", "/url", {"url": args.url})
        end = time.time() + args.seconds
        while time.time() < end:
            table = driver.do("POST", "/execute/sync", {"script": READ_TABLE, "args": []})
            table["t"] = int(time.time() * 1000)
            print(json.dumps(table, ensure_ascii=False), flush=True)
            time.sleep(0.2)
        desktop_width = driver.do("POST", "/execute/sync", {
            "script": "return document.documentElement.scrollWidth - window.innerWidth;", "args": []})
        with open(args.shots + "/desktop.png", "wb") as shot:
            shot.write(base64.b64decode(driver.do("GET", "/screenshot")))
        driver.do("POST", "/window/rect", {"width": 390, "height": 844})
        time.sleep(1.5)
        phone_overflow = driver.do("POST", "/execute/sync", {
            "script": "return document.documentElement.scrollWidth - window.innerWidth;", "args": []})
        with open(args.shots + "/phone.png", "wb") as shot:
            shot.write(base64.b64decode(driver.do("GET", "/screenshot")))
        network = []
        for entry in driver.do("POST", "/se/log", {"type": "performance"}):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                network.append(message["params"]["request"]["url"])
        print(json.dumps({"network": network, "phoneOverflow": phone_overflow, "desktopWidth": desktop_width}),
              flush=True)
        return 0
    finally:
        try:
            if driver.session:
                driver.do("DELETE", "")
        except OSError:
            pass
        chromedriver.terminate()
        chromedriver.wait(10)


if __name__ == "__main__":
    sys.exit(main())
