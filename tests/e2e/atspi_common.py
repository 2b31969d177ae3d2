# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the AT-SPI scenarios share: finding the program and its controls on the bus, reading
them, and pressing them the way a screen reader does."""
import sys
import time

import pyatspi

LIMIT = 60.0  # seconds: a bound for things that take well under one on an idle machine


def fail(msg):
    print("FAILED: " + msg, flush=True)
    sys.exit(1)


def until(what, probe):
    end = time.monotonic() + LIMIT
    while time.monotonic() < end:
        value = probe()
        if value:
            return value
        time.sleep(0.02)
    fail("timed out waiting for " + what)


def find_app():
    def probe():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Pivra120":
                return app
        return None
    return until("Pivra120 on the accessibility bus", probe)


def find(app, what, test):
    return until(what, lambda: pyatspi.findDescendant(app, lambda a: a is not None and test(a)))


def control(app, name, role):
    return find(app, "the control " + name, lambda a: a.name == name and a.getRole() == role)


def text_of(acc):
    return acc.queryText().getText(0, -1)


def has(acc, state):
    return acc.getState().contains(state)


def press(acc):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            if not action.doAction(i):
                fail("the press action was refused")
            return
    fail("no press action on " + acc.name)
