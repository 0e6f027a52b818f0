#!/usr/bin/env python3
"""A probe of tools/check_content.py: copies the repository's tools/ and the folders the
generators write into WORK, spoils the copy the way KIND names, and runs the check on it, which must fail saying so.
    content_check_probe.py KIND WORK    (KIND: hand_edit, stale, unmarked)
It prints the check's output and ends with its status; the test reads the output."""

import os
import shutil
import subprocess
import sys

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def hand_edit(copy):
    """A caption of the menu changed in the scene instead of in tools/make_menu.py."""
    path = os.path.join(copy, "content", "scenes", "MenuScene.json")
    with open(path) as f:
        text = f.read()
    assert '"Start"' in text
    with open(path, "w") as f:
        f.write(text.replace('"Start"', '"Begin"', 1))


def stale(copy):
    """A scene a generator used to write, left behind."""
    with open(os.path.join(copy, "content", "scenes", "OldTown.json"), "w") as f:
        f.write("// Written by tools/make_maps.py: edit the script and run it again, not this file.\n{}\n")


def unmarked(copy):
    """A generator that writes a template without saying which script it is."""
    with open(os.path.join(copy, "tools", "make_probe.py"), "w") as f:
        f.write("import json, os\n"
                "out = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content', 'Probe.json')\n"
                "json.dump({'name': 'Probe'}, open(out, 'w'))\n")


def main():
    kind, work = sys.argv[1], os.path.abspath(sys.argv[2])
    copy = os.path.join(work, "source")
    if os.path.exists(work):
        shutil.rmtree(work)
    for folder in ("tools", "content", "packaging", os.path.join("tests", "fixtures")):
        shutil.copytree(os.path.join(REPO, folder), os.path.join(copy, folder),
                        ignore=shutil.ignore_patterns("__pycache__"))
    {"hand_edit": hand_edit, "stale": stale, "unmarked": unmarked}[kind](copy)
    run = subprocess.run([sys.executable, os.path.join(REPO, "tools", "check_content.py"), "--source", copy,
                          "--work", os.path.join(work, "run")], capture_output=True, text=True)
    print(run.stdout + run.stderr, end="")
    return run.returncode


if __name__ == "__main__":
    sys.exit(main())
