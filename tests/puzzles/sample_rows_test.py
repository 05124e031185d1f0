#!/usr/bin/env python3
"""Every sample lock of the content ("Sample_" + its kind, under content/bundles/prefabs/locks/)
has its test row: a table of tests/puzzles/ names it, whole ("Sample_LockTextBase") or by its
kind as the first member of a row ({"LockRoundBox", ...}, the tables that make the name). A
sample added without its row fails here, naming it; puzzles/README.md says how to add a lock.

    sample_rows_test.py REPOSITORY
"""
import re
import sys
from pathlib import Path


def main():
    repo = Path(sys.argv[1])
    samples = sorted(p.stem for p in (repo / "content" / "bundles" / "prefabs" / "locks").glob("Sample_*.json"))
    text = "\n".join(p.read_text(encoding="utf-8") for p in sorted((repo / "tests" / "puzzles").glob("*.cpp")))
    missing = []
    for sample in samples:
        kind = sample[len("Sample_"):]
        whole = re.search(r'"' + re.escape(sample) + r'"', text)
        by_kind = re.search(r'\{\s*"' + re.escape(kind) + r'"\s*,', text)
        if not whole and not by_kind:
            missing.append(sample)
    for sample in missing:
        print(f"{sample} has no test row in tests/puzzles/ (the recipe for a new lock is in puzzles/README.md)")
    print(f"{len(samples)} sample locks, {len(samples) - len(missing)} with their test row")
    return 1 if missing or not samples else 0


if __name__ == "__main__":
    sys.exit(main())
