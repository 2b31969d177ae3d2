#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Pivra developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every link between the README and the documents in docs/ leads somewhere: the file exists
beside the linking one, and an anchor names a heading of it (as GitHub forms them). The README
links the user's guide, and the guide links only files beside it, so that it reads the same
installed in /usr/share/doc/pivra as in the source."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
documents = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
link = re.compile(r"\]\(([^)\s]+)\)")


def anchors(path):
    found = set()
    for line in path.read_text(encoding="utf-8").splitlines():
        m = re.match(r"#+ (.*)", line)
        if m:
            slug = re.sub(r"[^\w\- ]", "", m.group(1).strip().lower()).replace(" ", "-")
            found.add(slug)
    return found


faults = []
for doc in documents:
    targets = link.findall(doc.read_text(encoding="utf-8"))
    for target in targets:
        if re.match(r"[a-z]+:", target):
            continue
        name, _, anchor = target.partition("#")
        dest = (doc.parent / name) if name else doc
        where = f"{doc.relative_to(root)} links {target}"
        if not dest.is_file():
            faults.append(f"{where}: no file {dest.relative_to(root)}")
        elif anchor and anchor not in anchors(dest):
            faults.append(f"{where}: no heading #{anchor} in {dest.relative_to(root)}")
        elif doc.name == "guide.md" and "/" in name:
            faults.append(f"{where}: the guide links only files beside it")
readme = (root / "README.md").read_text(encoding="utf-8")
if "](docs/guide.md)" not in readme:
    faults.append("README.md does not link the user's guide docs/guide.md")
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
