#!/usr/bin/env python3
"""`quorvan --play-chapter 2` on both roads, as a person runs it: each road prints its steps
and the saved state of both chapters, ends with status 0, and leaves every clue, inference and
result row of each chapter's tables in that chapter's saved board. A road that cannot go on
(the same data folder played a second time, its chapters already behind it) ends with status 1
and names the step. `--shots` leaves a picture and a button list for each step (road 1 takes
them as it plays: one play serves both). Both roads also play to their end on a tall phone and
a tablet (SHAPES).

With --checkpoints DIR (the sanitized builds) every play starts at chapter 2 from the saves
chapter 1's road leaves (DIR/chapter2-road1, -road2), so the program plays chapter 2 there and
chapter 1 stands as its checkpoint holds it (the same board checks hold): chapter 1's roads are
played whole, under the same sanitizers, by ChapterPlayTest, which also checks that they still
leave exactly those checkpoints.

    play_chapter_test.py QUORVAN TABLES_DIR [--checkpoints DIR]
"""
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path


# The shapes both roads also play to their end on: a tall phone and a 4:3 tablet.
SHAPES = ("1440x2560", "1536x2048")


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


def check_shots(output, folder):
    """One picture for each step the road printed, each with its buttons beside it."""
    failures = []
    steps = [int(n) for n in re.findall(r"^play-chapter: step (\d+): ", output, re.M)]
    pictures = sorted(folder.glob("*.png"))
    numbers = sorted(int(p.name.split("-", 1)[0]) for p in pictures)
    if not steps or numbers != sorted(set(steps)):
        failures.append(f"--shots: {len(pictures)} pictures for {len(set(steps))} steps")
    for picture in pictures:
        if not picture.read_bytes().startswith(b"\x89PNG"):
            failures.append(f"--shots: {picture.name} is no PNG")
        try:
            buttons = json.loads(Path(str(picture) + ".json").read_text(encoding="utf-8"))["buttons"]
        except (OSError, ValueError, KeyError) as e:
            failures.append(f"--shots: no button list beside {picture.name} ({e})")
            continue
        if any(not {"path", "x", "y", "w", "h", "tap"} <= set(b) for b in buttons):
            failures.append(f"--shots: a button of {picture.name} lacks its rectangle or tap point")
    return failures


def play(quorvan, *args):
    return subprocess.run([quorvan, "--headless", "--mute", *args], capture_output=True, text=True, timeout=600)


def main():
    quorvan, tables = sys.argv[1], Path(sys.argv[2])
    checkpoints = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--checkpoints" else None
    clues, inferences = table_ids(tables, "ClueData.json"), table_ids(tables, "InferenceData.json")
    failures = []
    data = tempfile.TemporaryDirectory()
    shots = tempfile.TemporaryDirectory()
    # The roads run side by side, each a program of its own: road 1 keeps its data folder for
    # the second play and takes a picture after each step; road 2 plays on the phone's own
    # screen; and both play again on a tall phone and on a tablet, undrawn (the screen's shape
    # decides where each object lies and so where a finger finds it, drawn or not).
    kept = {"1": ["--data-dir", data.name, "--shots", shots.name], "2": []}
    plays = [(road, kept[road]) for road in ("1", "2")]
    plays += [(road, ["--size", size]) for size in SHAPES for road in ("1", "2")]
    def start(road):
        return ["--checkpoint", str(Path(checkpoints) / f"chapter2-road{road}")] if checkpoints else []
    runs = {(road, " ".join(args)): subprocess.Popen(
                [quorvan, "--headless", "--mute", "--play-chapter", "2", "--road", road, *start(road), *args],
                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            for road, args in plays}
    outputs = {}
    for (road, args), proc in runs.items():
        out, err = proc.communicate(timeout=600)
        run = subprocess.CompletedProcess(proc.args, proc.returncode, out, err)
        if args == " ".join(kept[road]):
            outputs[road] = out
        name = f"road {road}" + (f" ({args})" if args.startswith("--size") else "")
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
    # The same data folder played again: its chapters are behind it, so the road cannot go on.
    again = play(quorvan, "--play-chapter", "1", "--data-dir", data.name)
    if again.returncode != 1 or "stopped at the step" not in again.stderr:
        failures.append(f"a road that cannot go on: status {again.returncode}, stderr {again.stderr!r}")
    failures += check_shots(outputs.get("1", ""), Path(shots.name))
    data.cleanup()
    shots.cleanup()
    # Options that cannot act together are refused: the command line's own test
    # (tests/game/command_line_test.py).
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
