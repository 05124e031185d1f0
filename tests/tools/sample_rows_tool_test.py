#!/usr/bin/env python3
"""The sample-row check on a small repository of one sample lock: a row that opens with the
sample's name, or with its kind, passes; the name in a line comment, in a block comment, in a
row commented out, or in a string that opens no row (a call, a log line) fails, naming it."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "puzzles", "sample_rows_test.py")


def check(test_text):
    root = tempfile.mkdtemp(prefix="sample-rows-")
    try:
        locks = os.path.join(root, "content", "bundles", "prefabs", "locks")
        tests = os.path.join(root, "tests", "puzzles")
        os.makedirs(locks)
        os.makedirs(tests)
        with open(os.path.join(locks, "Sample_LockPlanted.json"), "w", encoding="utf-8") as f:
            f.write("{}\n")
        with open(os.path.join(tests, "planted_test.cpp"), "w", encoding="utf-8") as f:
            f.write(test_text)
        return subprocess.run([sys.executable, TOOL, root], capture_output=True, text=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)


TABLE = """const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"Sample_LockOther", {"Wheel0"}, {1}, 1, 0},
      %s
  };
  return rows;
}
"""


class SampleRowsTest(unittest.TestCase):
    def test_a_row_by_name_or_by_kind_passes(self):
        for what, row in {"by name": '{"Sample_LockPlanted", {"Wheel0"}, {1}, 1, 0},',
                          "by kind": '{"LockPlanted",\n       {},\n       {T("Bar")}},'}.items():
            with self.subTest(what):
                r = check(TABLE % row)
                self.assertEqual(r.returncode, 0, r.stdout)
                self.assertIn("1 sample locks, 1 with their test row", r.stdout)

    def test_a_name_that_opens_no_row_fails_naming_the_sample(self):
        planted = {
            "a line comment": "// Sample_LockPlanted: its row comes later",
            "a block comment": '/* {"Sample_LockPlanted", {"Wheel0"}, {1}, 1, 0}, */',
            "a row commented out": '// {"Sample_LockPlanted", {"Wheel0"}, {1}, 1, 0},',
            "a call": '{Open("Sample_LockPlanted"), 1},',
            "a log line": 'Log("{\\"Sample_LockPlanted\\", not a row"),',
        }
        for what, text in planted.items():
            with self.subTest(what):
                r = check(TABLE % text)
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn("Sample_LockPlanted has no test row", r.stdout)


if __name__ == "__main__":
    unittest.main()
