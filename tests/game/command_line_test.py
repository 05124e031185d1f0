#!/usr/bin/env python3
"""The program's command line as a person meets it: `--help` lists every option in one line each,
and the README's table and docs/OPTIONS.md name the same options; every number is range-checked
before it is converted, so one out of range, not finite or not a number ends the run with a line
naming the option and status 2, where it used to run on a value replaced in silence; options
that cannot act together are refused the same way, never ignored.

    command_line_test.py QUORVAN REPOSITORY
"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path


def run(quorvan, *args):
    return subprocess.run([quorvan, "--headless", "--mute", *args], capture_output=True, text=True, timeout=120)


def help_options(quorvan):
    """The options --help lists, each from its own line."""
    out = subprocess.run([quorvan, "--help"], capture_output=True, text=True, timeout=60)
    lines = [l for l in out.stdout.splitlines() if l.startswith("  --")]
    return out, {l.split()[0]: l for l in lines}


def readme_options(readme):
    """The options of the README's table: its rows that start with an option."""
    return {m.group(1) for m in re.finditer(r"^\| `(--[a-z-]+)", readme, re.M)}


def main():
    quorvan, repo = sys.argv[1], Path(sys.argv[2])
    failures = []

    out, listed = help_options(quorvan)
    if out.returncode != 0:
        failures.append(f"--help: status {out.returncode}")
    for option, line in listed.items():
        if len(line) > 100:
            failures.append(f"--help: the line of {option} runs past 100 columns")
    readme = (repo / "README.md").read_text(encoding="utf-8")
    options_doc = (repo / "docs" / "OPTIONS.md").read_text(encoding="utf-8")
    in_table = readme_options(readme)
    if set(listed) != in_table:
        failures.append(f"--help and the README's table differ: {sorted(set(listed) ^ in_table)}")
    for option in listed:
        if f"`{option}" not in options_doc:
            failures.append(f"docs/OPTIONS.md does not say what {option} does")

    # Numbers out of range, not finite or not numbers: refused, naming the option, status 2.
    refused = [
        (["--picture-budget", "8796093022208"], "--picture-budget"),
        (["--picture-budget", "-1"], "--picture-budget"),
        (["--frames", "1e19"], "--frames"),
        (["--frames", "2.5"], "--frames"),
        (["--frames", "nan"], "--frames"),
        (["--seconds", "1.6e17"], "--seconds"),
        (["--seconds", "inf"], "--seconds"),
        (["--seconds", "ten"], "--seconds"),
        (["--screenshot", "x.png", "--after-seconds", "1e300"], "--after-seconds"),
        (["--size", "99999999999x640"], "--size"),
        (["--profile-set", "screen.width=99999999999"], "screen.width"),
        (["--profile-set", "clockOffsetSeconds=1e400"], "clockOffsetSeconds"),
        (["--profile-set", "screen.dpi=1e39"], "screen.dpi"),
        # Options that cannot act together.
        (["--play-chapter", "1", "--screenshot", "x.png"], "--shots"),
        (["--play-chapter", "1", "--frames", "10"], "--frames"),
        (["--road", "2"], "--road"),
        (["--shots", "dir"], "--shots"),
        (["--after-seconds", "2"], "--after-seconds"),
        (["--play-chapter", "1", "--checkpoint", "tests/checkpoints/chapter2-road1"], "--checkpoint"),
    ]
    for args, named in refused:
        r = run(quorvan, *args)
        said = [l for l in r.stderr.splitlines() if named in l]
        if r.returncode != 2 or not said:
            failures.append(f"{' '.join(args)}: status {r.returncode}, stderr {r.stderr[-400:]!r}")
    # Numbers at their bounds are taken.
    with tempfile.TemporaryDirectory() as data:
        for args in (["--frames", "3", "--picture-budget", "1048576"], ["--seconds", "0.05"]):
            r = run(quorvan, "--data-dir", data, *args)
            if r.returncode != 0:
                failures.append(f"{' '.join(args)}: status {r.returncode}, stderr {r.stderr[-400:]!r}")

    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
