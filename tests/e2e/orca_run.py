#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the installed Orca with its debug log written a line at a time.

Usage: orca_run.py LOG PREFS_DIR
Orca writes its log (SPEECH OUTPUT lines among them) through a buffered file, and only a clean
exit flushes it; a line-buffered log can be read while Orca runs and survives SIGKILL. Speech
itself is off: what would be spoken is logged before any speech is attempted.
"""
import builtins
import runpy
import sys
import types

log, prefs = sys.argv[1], sys.argv[2]
real_open = builtins.open


def open_line_buffered(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return real_open(file, mode, buffering=1, encoding="utf-8")
    return real_open(file, mode, *args, **kwargs)


builtins.open = open_line_buffered

# Orca logs everything once a debug file is named; informative lines (the speech among them)
# are enough, and writing the rest slows Orca down.
sys.path.insert(0, "/usr/lib/python3/dist-packages")
from orca import debug  # noqa: E402


class InfoAndAbove(types.ModuleType):
    def __setattr__(self, name, value):
        if name == "debugLevel":
            value = max(value, debug.LEVEL_INFO)
        super().__setattr__(name, value)


debug.__class__ = InfoAndAbove
sys.argv = ["orca", "--debug-file", log, "-u", prefs, "-d", "speech"]
runpy.run_path("/usr/bin/orca", run_name="__main__")
