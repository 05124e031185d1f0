#!/usr/bin/env python3
"""Each source of the program, its libraries and its tools compiled on its own, without the
precompiled headers the build gives it: a source that uses what only those headers brought it
fails here, naming the file and the line. Only the front end runs (-fsyntax-only), from the
compile commands of a configured build folder, so the check costs a fraction of a build. A
build that compiles its sources in batches is read through its batches: each source of a batch
is checked alone, with the batch's command.

    check_includes.py [--root DIR] [BUILD_DIR [SOURCE...]]
        BUILD_DIR: default build; SOURCE: default every source of the program;
        --root: the checkout (default: this script's); QUORVAN_JOBS caps the parallel jobs
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# The program's own folders; the tests and benchmarks lean on their shared headers by design.
FOLDERS = ("engine", "host", "foundation", "gamedata", "platform", "compliance", "ui", "scenes", "puzzles",
           "phone", "menus", "game", "app", "tools")


def without_pch(args, source):
    """The compile command of `source` without the precompiled headers, checking only."""
    out = []
    i = 0
    # The compiler cache launcher, when there is one, goes: the check writes nothing to cache.
    if args and Path(args[0]).name == "ccache":
        args = args[1:]
    while i < len(args):
        a = args[i]
        if a == "-Xclang" and i + 3 < len(args) and args[i + 1] in ("-include-pch", "-include") \
                and args[i + 2] == "-Xclang":
            i += 4
            continue
        if a in ("-include", "-include-pch") and i + 1 < len(args):
            i += 2
            continue
        if a == "-o" and i + 1 < len(args):
            i += 2
            continue
        if a in ("-c", source) or a == "-Winvalid-pch":
            i += 1
            continue
        out.append(a)
        i += 1
    return out + ["-fsyntax-only", source]


def sources_of(file, directory, build):
    """The sources a compile command compiles: the file itself, or, for a unit of a batched build
    (a file the build generated that includes sources), each source it includes, checked alone."""
    path = file if file.is_absolute() else directory / file
    try:
        path.resolve().relative_to(build.resolve())
        text = path.read_text(encoding="utf-8")
    except (ValueError, OSError):
        return [file]
    included = [Path(m.group(1)) for m in re.finditer(r'^#include "([^"]+)"$', text, re.M)]
    batch = [source for source in included if source.is_absolute() and source.suffix in (".cpp", ".cc", ".c")]
    return batch or [file]


def main():
    argv = sys.argv[1:]
    root = ROOT
    if argv[:1] == ["--root"] and len(argv) > 1:
        root = Path(argv[1]).resolve()
        argv = argv[2:]
    build = Path(argv[0] if argv else "build")
    if not build.is_absolute():
        build = root / build
    commands = build / "compile_commands.json"
    try:
        entries = json.loads(commands.read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        print(f"check_includes: no compile commands in {build} ({e}); configure the build first", file=sys.stderr)
        return 2
    only = {Path(a).resolve() for a in argv[1:]}
    jobs = []
    seen = set()
    for e in entries:
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        for source in sources_of(Path(e["file"]), Path(e["directory"]), build):
            try:
                rel = source.resolve().relative_to(root)
            except ValueError:
                continue  # the build folder's own generated sources
            if rel.parts[0] not in FOLDERS or rel in seen or (only and source.resolve() not in only):
                continue
            seen.add(rel)
            checked = without_pch(args, e["file"])
            checked[-1] = str(source)
            jobs.append((str(rel), e["directory"], checked))
    if not jobs:
        print(f"check_includes: {commands} names none of the program's sources", file=sys.stderr)
        return 2

    def check(job):
        rel, directory, args = job
        run = subprocess.run(args, cwd=directory, capture_output=True, text=True)
        return rel, run.returncode, run.stderr

    workers = int(os.environ.get("QUORVAN_JOBS") or os.cpu_count() or 4)
    failed = []
    with ThreadPoolExecutor(max_workers=workers) as pool:
        for rel, code, err in pool.map(check, jobs):
            if code != 0:
                failed.append(rel)
                sys.stderr.write(err)
    if failed:
        print(f"check_includes: {len(failed)} of {len(jobs)} sources do not compile without the precompiled headers:",
              file=sys.stderr)
        for rel in failed:
            print(f"  {rel}", file=sys.stderr)
        return 1
    print(f"check_includes: {len(jobs)} sources compile without the precompiled headers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
