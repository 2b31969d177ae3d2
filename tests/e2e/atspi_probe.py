#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A screen reader's requests to Pivra over the real AT-SPI bus, during a paced display.

Run by scenario_screen_reader.sh with the program started at Interval 1000. Proves by order:
- queries made while the display waits between two characters are answered in that wait: a
  burst of reads of the question field sees at most two texts (one step may fall inside it),
  where answering only at the display's steps would show a new step for every read;
- a "press" of the answer button made while the display waits after a phrase break takes
  effect only at the display's next step: the call returns with the button untouched, and when
  the answer begins the question field holds the character that followed the break;
- a request that acts by itself (はずれ grabbing the focus) made while the resumed question waits
  between two characters is answered only at the display's next step: when the call returns
  the question has moved on, where answering it at once would return with the question as it
  was.
- the verse fields report none of their text changes (a screen reader would read every
  character of the question as it grows): while the question is shown, the bus carries text
  changes of the 出題数 field and none of 問題の句 or 答えの句.
Prints one line per finding; exits non-zero on a failure.
"""

import time

import pyatspi
from gi.repository import Atspi, GLib
from atspi_common import control, fail, find_app, has, press, text_of, until

BURST = 10


def main():
    app = find_app()
    question = control(app, "問題の句", pyatspi.ROLE_TEXT)
    answer = control(app, "答えの句", pyatspi.ROLE_TEXT)
    start = control(app, "開始", pyatspi.ROLE_PUSH_BUTTON)
    show = control(app, "下の句", pyatspi.ROLE_PUSH_BUTTON)
    print("found the window's controls", flush=True)

    changed = []
    pyatspi.Registry.registerEventListener(lambda e: changed.append(e.source.name), "object:text-changed")

    def pump(seconds):
        end = time.monotonic() + seconds
        context = GLib.MainContext.default()
        while time.monotonic() < end:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)

    pump(0.5)  # the bridge learns that someone listens
    press(start)
    # The first kana of the question: the display now waits a whole Interval before its next step.
    first = until("the first kana", lambda: (lambda t: t if t and t != "[開始]を押してください。" else None)(text_of(question)))
    seen = [text_of(question) for _ in range(BURST)]
    distinct = sorted(set(seen), key=len)
    print(f"{BURST} reads during the display saw {len(distinct)} texts: {distinct}", flush=True)
    if len(distinct) > 2:
        fail("the reads were answered only at the display's steps")
    until("the display to go on", lambda: len(text_of(question)) > len(seen[-1]))
    pump(0.5)
    verses = [n for n in changed if n in ("問題の句", "答えの句")]
    print(f"text changes on the bus: {len(changed)}, of the verse fields {len(verses)}", flush=True)
    if "出題数" not in changed:
        fail(f"no text change of 出題数 reached the bus, so none could be seen: {sorted(set(changed))}")
    if verses:
        fail(f"the verse fields reported {len(verses)} text changes")

    # At a phrase break the display waits four times as long before the next kana.
    at_break = until("a phrase break", lambda: (lambda t: t if t.endswith(" ") else None)(text_of(question)))
    if not has(show, pyatspi.STATE_SENSITIVE):
        fail("下の句 is not enabled during the question")
    press(show)
    after_call = text_of(question)
    if not has(show, pyatspi.STATE_SENSITIVE) or text_of(answer):
        fail("the press took effect inside the wait, before the display's next step")
    print(f"pressed 下の句 during the wait after '{at_break}'", flush=True)
    until("the answer to begin", lambda: text_of(answer))
    shown = text_of(question)
    print(f"the answer began with the question at '{shown}'", flush=True)
    if after_call != at_break:
        fail(f"the question moved on during the call: '{at_break}' then '{after_call}'")
    if len(shown) != len(at_break) + 1 or not shown.startswith(at_break):
        fail(f"the press did not wait for the next step: '{at_break}' when pressed, '{shown}' when it acted")
    if has(show, pyatspi.STATE_SENSITIVE):
        fail("下の句 is still enabled once the answer is shown")

    # Once the answer is shown the rest of the question resumes, a character an Interval, with
    # the judging buttons enabled. Right after one of its steps, ask はずれ to take the focus: the
    # request and its reply wait for the next step, so the call may take up to an Interval.
    wrong = control(app, "はずれ", pyatspi.ROLE_PUSH_BUTTON)
    until("はずれ to be enabled after the answer", lambda: has(wrong, pyatspi.STATE_SENSITIVE))
    resumed = text_of(question)
    until("the question to resume", lambda: len(text_of(question)) > len(resumed))
    Atspi.set_timeout(10000, 15000)
    before = text_of(question)
    wrong.queryComponent().grabFocus()
    after = text_of(question)
    print(f"はずれ asked for the focus at '{before}'; the call returned at '{after}'", flush=True)
    if after == before:
        fail("the focus request was carried out inside the wait, before the display's next step")
    print("passed", flush=True)


main()
