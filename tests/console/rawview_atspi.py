#!/usr/bin/python3
"""The raw receive box as a screen reader reads it, through AT-SPI.

The window runs on a virtual display with its own accessibility bus; its
COM1 is a pseudo-terminal that this script plays the terminal on. The port
is opened, the view switched and the text selected through AT-SPI's own
actions and text calls, as an assistive technology would, and what the box
offers is held against the bytes written.
    rawview_atspi.py CORVANE
Run it under xvfb-run and dbus-run-session (rawview_atspi.sh does).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import tty

import pyatspi

SHOWN = b"$DWXX" + "北斗".encode("gbk") + b"\r\nAB"
TEXT = "$DWXX北斗\nAB"


def find(accessible, description, depth=0):
    if accessible is None or depth > 40:
        return None
    if accessible.description == description:
        return accessible
    for i in range(accessible.childCount):
        found = find(accessible.getChildAtIndex(i), description, depth + 1)
        if found:
            return found
    return None


def wait_for(what, poll, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = poll()
        if value:
            return value
        time.sleep(0.2)
    sys.exit(f"rawview_atspi: {what} not seen in {seconds} s")


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def check(what, got, expected):
    if got != expected:
        sys.exit(f"rawview_atspi: {what}: {got!r}, expected {expected!r}")
    print(f"ok: {what}: {got!r}")


def main():
    corvane = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="rawview_atspi.")
    env = dict(os.environ, XDG_RUNTIME_DIR=f"{work}/runtime", HOME=f"{work}/home",
               XDG_CONFIG_HOME=f"{work}/home/.config", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_QPA_PLATFORM="xcb")   # the tests' offscreen platform has no accessibility bridge
    os.makedirs(f"{work}/runtime/corvane/ports", mode=0o700)
    os.chmod(f"{work}/runtime", 0o700)
    master, slave = os.openpty()
    tty.setraw(slave)
    os.symlink(os.ttyname(slave), f"{work}/runtime/corvane/ports/COM1")
    window = subprocess.Popen([corvane], cwd=work, env=env, stdout=subprocess.DEVNULL)
    try:
        app = wait_for("the window", lambda: application(window.pid))
        box = wait_for("IDC_RAW_RECV", lambda: find(app, "IDC_RAW_RECV"))
        check("role", box.getRoleName(), "text")
        states = box.getState()
        check("read-only, multi-line", (states.contains(pyatspi.STATE_READ_ONLY),
                                        states.contains(pyatspi.STATE_MULTI_LINE)), (True, True))

        find(app, "IDC_OPEN").queryAction().doAction(0)
        wait_for("the port open", lambda: find(app, "IDC_OPEN").name == "CLOSE")
        os.write(master, SHOWN)
        text = box.queryText()
        wait_for("the bytes in the box", lambda: text.characterCount == len(TEXT), 5)
        check("text", text.getText(0, -1), TEXT)
        check("caret at the end", text.caretOffset, len(TEXT))

        text.setSelection(0, 5, 7)
        check("selection", text.getSelection(0), (5, 7))
        check("selected text", text.getText(5, 7), "北斗")

        # A screen reader toggles the box; it does not click it.
        action = find(app, "IDC_HEX_RECV").queryAction()
        check("the view box's action", action.getName(0), "Toggle")
        action.doAction(0)
        hex_text = "".join(f"{b:02X} " for b in SHOWN)
        wait_for("the hexadecimal view", lambda: box.queryText().getText(0, -1).replace("\n", "") == hex_text, 5)
        print(f"ok: hexadecimal view: {box.queryText().getText(0, -1)!r}")
    finally:
        window.terminate()
        window.wait(10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
