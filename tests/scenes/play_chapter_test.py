#!/usr/bin/env python3
"""`quorvan --play-chapter 2` on both roads, as a person runs it: each road prints its steps
and the saved state of both chapters, ends with status 0, and leaves every clue, inference and
result row of each chapter's tables in that chapter's saved board. A road that cannot go on
(the same data folder played a second time, its chapter already behind it) ends with status 1
and names the step.

    play_chapter_test.py QUORVAN TABLES_DIR
"""
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path


def table_ids(tables, name):
    data = json.loads((tables / name).read_text(encoding="utf-8"))
    rows = next(iter(data.values())) if isinstance(data, dict) else data
    return [row["ID"] for row in rows]


def chapter_of(row_id):
    prefix = row_id.split("_", 1)[0]
    return int(prefix) if prefix.isdigit() else 0


def saved_board(output, chapter):
    """The board lines of the chapter's saved state: family -> {id: state}."""
    part = output.split(f"play-chapter: saved state of chapter {chapter}\n", 1)
    if len(part) < 2:
        return None
    board = {}
    for line in part[1].splitlines():
        if line.startswith("play-chapter:"):
            break
        m = re.match(r"board (clues|inferences|result):(.*)$", line)
        if m:
            board[m.group(1)] = dict(item.split("=", 1) for item in m.group(2).split())
    return board


def play(quorvan, *args):
    return subprocess.run([quorvan, "--headless", "--mute", *args], capture_output=True, text=True, timeout=600)


def main():
    quorvan, tables = sys.argv[1], Path(sys.argv[2])
    clues, inferences = table_ids(tables, "ClueData.json"), table_ids(tables, "InferenceData.json")
    failures = []
    for road in ("1", "2"):
        run = play(quorvan, "--play-chapter", "2", "--road", road)
        name = f"road {road}"
        if run.returncode != 0:
            failures.append(f"{name}: status {run.returncode}\n{run.stderr}{run.stdout[-3000:]}")
            continue
        if not re.search(r"^play-chapter: step 1: ", run.stdout, re.M):
            failures.append(f"{name}: prints no steps")
        for chapter in (1, 2):
            board = saved_board(run.stdout, chapter)
            if board is None:
                failures.append(f"{name}: no saved state of chapter {chapter}")
                continue
            wanted = {
                "clues": [i for i in clues if chapter_of(i) == chapter],
                "inferences": [i for i in inferences if chapter_of(i) == chapter],
                "result": [f"R{chapter}001"],
            }
            for family, ids in wanted.items():
                if not ids:
                    failures.append(f"{name}: chapter {chapter}'s tables hold no {family}")
                for row in ids:
                    if board.get(family, {}).get(row) != "1":
                        failures.append(f"{name}: {family} row {row} not in chapter {chapter}'s saved board, read")
    with tempfile.TemporaryDirectory() as data:
        first = play(quorvan, "--play-chapter", "1", "--data-dir", data)
        again = play(quorvan, "--play-chapter", "1", "--data-dir", data)
        if first.returncode != 0:
            failures.append(f"the first run on the data folder: status {first.returncode}")
        if again.returncode != 1 or "stopped at the step" not in again.stderr:
            failures.append(f"a road that cannot go on: status {again.returncode}, stderr {again.stderr!r}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
