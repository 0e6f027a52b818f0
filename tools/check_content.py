#!/usr/bin/env python3
"""Checks that the generated files are what their generators write: copies the repository's
tools/ and the folders they write into (content/, packaging/, tests/fixtures/) to a work folder, runs every
generator (tools/make_*.py) there, and compares the result with the repository. It fails, naming
the file and its generator, when a generated file was edited by hand, when a generator's output
changed without the file being written again, when a file says a generator wrote it that writes
it no more, and when a generated file does not name the script that wrote it.
    tools/check_content.py [--source DIR] [--work DIR]
--source is the repository to check (default: the one holding this script); --work the folder to
run in (default: a temporary one; it is emptied first)."""

import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKED = ["content", "packaging", os.path.join("tests", "fixtures")]
# Text files name their generator in their first comment lines ("// " in JSON, "# " in a play
# script); the others in their own way (a PNG's tEXt chunk, a WAV's LIST INFO chunk).
MARKER = re.compile(rb"^(?://|#) Written by (tools/[\w.]+\.py)", re.MULTILINE)


def files_under(root):
    found = {}
    for folder in CHECKED:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                path = os.path.join(dirpath, name)
                found[os.path.relpath(path, root)] = os.stat(path).st_mtime_ns
    return found


def writer(path):
    """The generator a file says wrote it, or None."""
    with open(path, "rb") as f:
        head = f.read(4096)
    found = MARKER.search(head)
    return found.group(1).decode() if found else None


def names(path, generator):
    """Whether the file names the generator that wrote it."""
    with open(path, "rb") as f:
        return generator.encode() in f.read()


def prepare(source, work):
    if os.path.exists(work):
        shutil.rmtree(work)
    shutil.copytree(os.path.join(source, "tools"), os.path.join(work, "tools"),
                    ignore=shutil.ignore_patterns("__pycache__"))
    for folder in CHECKED:
        if os.path.isdir(os.path.join(source, folder)):
            shutil.copytree(os.path.join(source, folder), os.path.join(work, folder))
    # What a generator wrote must come from this run: a marked file no generator writes any more
    # would otherwise pass as its own copy.
    for path in files_under(work):
        if writer(os.path.join(work, path)):
            os.remove(os.path.join(work, path))


def run_generators(work):
    """Runs each generator in turn; returns {file: generator} of what each one wrote, and the
    problems met."""
    written, problems = {}, []
    for name in sorted(os.listdir(os.path.join(work, "tools"))):
        if not (name.startswith("make_") and name.endswith(".py")):
            continue
        before = files_under(work)
        run = subprocess.run([sys.executable, os.path.join(work, "tools", name)], cwd=os.path.join(work, "tools"),
                             capture_output=True, text=True)
        if run.returncode != 0:
            problems.append(f"tools/{name} failed:\n{run.stdout}{run.stderr}")
            continue
        for path, stamp in files_under(work).items():
            if before.get(path) != stamp:
                written[path] = f"tools/{name}"
    return written, problems


def compare(source, work, written):
    problems = []
    for path, generator in sorted(written.items()):
        mine = os.path.join(source, path)
        if not names(os.path.join(work, path), generator):
            problems.append(f"{path}: {generator} writes it without saying so (// Written by {generator} ...)")
        if not os.path.exists(mine):
            problems.append(f"{path} is missing: {generator} writes it; run {generator}")
        elif not filecmp.cmp(mine, os.path.join(work, path), shallow=False):
            problems.append(f"{path} differs from what {generator} writes: edit the generator, not the file, "
                            f"and run {generator}")
    for path in sorted(files_under(source)):
        claimed = path not in written and writer(os.path.join(source, path))
        if claimed:
            problems.append(f"{path} says {claimed} wrote it, but no generator writes it any more")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", default=os.path.join(HERE, ".."))
    parser.add_argument("--work")
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    with tempfile.TemporaryDirectory(prefix="veltra-content-") as temporary:
        work = os.path.abspath(args.work or os.path.join(temporary, "work"))
        prepare(source, work)
        written, problems = run_generators(work)
        problems += compare(source, work, written)
    for problem in problems:
        print("content check:", problem)
    if problems:
        return 1
    print(f"content check: the {len(written)} generated files are what their generators write")
    return 0


if __name__ == "__main__":
    sys.exit(main())
