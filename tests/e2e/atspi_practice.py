#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""苦手を練習 driven as a screen reader user drives it, over the real AT-SPI bus.

Run by scenario_practice.sh with the window id of the program's main window and a file to
write the missed poem's number in as the arguments,
once the 成績 window is open on a file in which poems 23 and 25 are weak. Finds the button by
its accessible name and presses it; then answers with the keyboard alone: Enter for 下の句,
Enter on はずれ, Shift+Tab and Enter for 正解; closes the message boxes with Enter. The first
poem is missed, so the second practice round asks it again.
Prints one line per finding; exits non-zero on a failure.
"""
import subprocess
import sys

import pyatspi
from atspi_common import control, fail, find, find_app, has, press, text_of, until

ROUND_OVER = "　　　　　詠み終えました。　　　　　"
DONE = "苦手の練習を終えました。"


def key(wid, name):
    subprocess.run(["xdotool", "windowfocus", "--sync", wid], check=True)
    subprocess.run(["xdotool", "key", name], check=True)


def message_box(app, text):
    """Waits for the message box with the text and closes it with Enter."""
    find(app, "the message " + text, lambda a: a.name == text)
    ids = until("the message box's window", lambda: subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", "^Pivra120$"],
        capture_output=True, text=True).stdout.split())
    key(ids[0], "Return")
    until("the message box to close", lambda: not pyatspi.findDescendant(app, lambda a: a is not None and a.name == text))
    print(f"message '{text.strip()}' closed with Enter", flush=True)


def answer(app, wid, right):
    """Asks for the answer after the whole question, then judges with Enter (Shift+Tab first
    for 正解); returns the question."""
    question = control(app, "問題の句", pyatspi.ROLE_TEXT)
    show = control(app, "下の句", pyatspi.ROLE_PUSH_BUTTON)
    suc = control(app, "正解", pyatspi.ROLE_PUSH_BUTTON)
    fail_button = control(app, "はずれ", pyatspi.ROLE_PUSH_BUTTON)
    # The question is complete when the judgement buttons come on; 下の句 holds the focus.
    until("the whole question", lambda: has(suc, pyatspi.STATE_SENSITIVE) and has(show, pyatspi.STATE_FOCUSED))
    asked = text_of(question)
    key(wid, "Return")
    until("the answer, with はずれ focused", lambda: has(fail_button, pyatspi.STATE_FOCUSED))
    if right:
        key(wid, "shift+Tab")
        until("正解 focused", lambda: has(suc, pyatspi.STATE_FOCUSED))
    key(wid, "Return")
    print(f"'{asked}' judged {'正解' if right else 'はずれ'}", flush=True)
    return asked


def main():
    wid = sys.argv[1]
    app = find_app()
    button = find(app, "the button 苦手 … を練習",
                  lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and "練習" in a.name)
    print(f"found the button '{button.name}'", flush=True)
    if button.name != "苦手 2首を練習":
        fail("the button does not count the two weak poems")
    press(button)
    caption = control(app, "回数", pyatspi.ROLE_TEXT)
    until("the practice's first round", lambda: text_of(caption) == "苦手 1")
    first = answer(app, wid, False)
    second = answer(app, wid, True)
    poems = {"つきみれば ちぢにものこそ かなしけれ": 23, "なにしおはば あふさかやまの さねかづら": 25}
    if {first, second} != set(poems):
        fail(f"the practice asked '{first}' and '{second}'")
    with open(sys.argv[2], "w") as out:  # the draw decides which poem is missed
        out.write(f"{poems[first]}\n")
    message_box(app, ROUND_OVER)
    start = control(app, "開始", pyatspi.ROLE_PUSH_BUTTON)
    # Enter on the main window again: 開始 holds its focus, so it starts the next round.
    key(wid, "Return")
    until("the second round", lambda: text_of(caption) == "苦手 2")
    again = answer(app, wid, True)
    if again != first:
        fail(f"the second round asked '{again}', not the miss '{first}'")
    message_box(app, DONE)
    question = control(app, "問題の句", pyatspi.ROLE_TEXT)
    until("the drill's view back", lambda: text_of(caption) == "" and
          text_of(question) == "[開始]を押してください。" and has(start, pyatspi.STATE_SENSITIVE))
    print("passed", flush=True)


main()
