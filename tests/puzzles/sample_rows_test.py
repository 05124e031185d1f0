#!/usr/bin/env python3
"""Every sample lock of the content ("Sample_" + its kind, under content/bundles/prefabs/locks/)
has its test row: a row of a table of tests/puzzles/ opens with its name, whole
({"Sample_LockTextBase", ...}) or by its kind ({"LockRoundBox", ...}, the tables that make the
name). The tests are read as code: a name in a comment, or a string that opens no row (a log
line, a call), is no row. A sample added without its row fails here, naming it;
puzzles/README.md says how to add a lock.

    sample_rows_test.py REPOSITORY
"""
import os
import re
import sys
from pathlib import Path

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from cpp_text import code_of  # noqa: E402 (the tools' folder is put on the path above)


def rows(code):
    """The names that open a row of a table: a brace, then the name's string, then a comma."""
    return set(re.findall(r'\{\s*"([A-Za-z0-9_]+)"\s*,', code))


def main():
    repo = Path(sys.argv[1])
    samples = sorted(p.stem for p in (repo / "content" / "bundles" / "prefabs" / "locks").glob("Sample_*.json"))
    opened = set()
    for p in sorted((repo / "tests" / "puzzles").glob("*.cpp")):
        opened |= rows(code_of(p.read_text(encoding="utf-8"), keep_strings=True))
    missing = [s for s in samples if s not in opened and s[len("Sample_"):] not in opened]
    for sample in missing:
        print(f"{sample} has no test row in tests/puzzles/ (the recipe for a new lock is in puzzles/README.md)")
    print(f"{len(samples)} sample locks, {len(samples) - len(missing)} with their test row")
    return 1 if missing or not samples else 0


if __name__ == "__main__":
    sys.exit(main())
