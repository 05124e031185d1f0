#!/usr/bin/env python3
"""The section marks tool on small files: an index that matches its marks passes; a section
the index names without a mark, a mark the index lacks, marks out of the index's order and a
name the index puts in a section that does not define it (one that only calls it, or names it
in a comment or a string) each fail the check, named."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "section_marks.py")

GOOD = """// A file of two sections. Sections, in
// file order (each opens with a "// ---- " line):
//   the first          One, Two
//   the second part    Three,
//                      Four
#include <x>

// ---- the first ----------------------------------------------------------------------------
int One() { return 1; }
int Two() { return 2; }

// ---- the second part ----------------------------------------------------------------------
struct Three {};
int Four() { return One() + Two() + 2; }
"""

# Every way of defining a name the check knows, each in a section of its own.
KINDS = """// Sections, in file order (each opens with a "// ---- " line):
//   kinds    Box, Box::Size, kLimit, kNames, MakeIt, Helpers, Alias, LIMIT, Tally, Fresh
// ---- kinds ----
class Box {
 public:
  Box() : size_(0) {}
  int Size() const;
 private:
  int size_;
};
Box::Box(int s) : size_(s) {}
int Box::Size() const { return size_; }
constexpr int kLimit = 4;
const std::vector<const char*> kNames = {"a"};
std::unique_ptr<Box> MakeIt(
    int size) {
  return std::make_unique<Box>(size);
}
namespace Helpers {}
using Alias = Box;
#define LIMIT 4
int Tally::Count() const { return 0; }
Box* Fresh() { return new Box(kLimit); }
"""


def check(text):
    root = tempfile.mkdtemp(prefix="section-marks-")
    with open(os.path.join(root, "file.cpp"), "w", encoding="utf-8") as f:
        f.write(text)
    with open(os.path.join(root, "plain.cpp"), "w", encoding="utf-8") as f:
        f.write("// No index here.\n// ---- a mark of its own ----\nint x;\n")
    try:
        return subprocess.run([sys.executable, TOOL, "--root", root, "--check"], capture_output=True, text=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)


class SectionMarksTest(unittest.TestCase):
    def test_an_index_that_matches_its_marks_passes(self):
        r = check(GOOD)
        self.assertEqual(r.returncode, 0, r.stdout)
        self.assertIn("1 files keep an index", r.stdout)

    def test_each_kind_of_definition_passes(self):
        r = check(KINDS)
        self.assertEqual(r.returncode, 0, r.stdout)

    def test_each_planted_fault_fails_the_check_naming_it(self):
        planted = {
            "a section without its mark": (GOOD.replace("// ---- the second part -", "// ---- "),
                                           'names the section "the second part", which has no mark'),
            "a mark the index lacks": (GOOD.replace("// ---- the first -", "// ---- the start -"),
                                       'the mark "the start" is not in the index'),
            "a name not in its section": (GOOD.replace("//   the first          One, Two",
                                                       "//   the first          One, Two, FindOpaqueMiddle"),
                                          'puts FindOpaqueMiddle in "the first", which does not define it'),
            # One and Two are called in the second part; they are defined in the first.
            "a name the section only calls": (GOOD.replace("//   the second part    Three,",
                                                           "//   the second part    Three, One,"),
                                              'puts One in "the second part", which does not define it'),
            "a name only in a comment": (GOOD.replace("//   the first          One, Two",
                                                      "//   the first          One, Two, Five")
                                         .replace("int Two() { return 2; }", "int Two() { return 2; }  // not Five()"),
                                         'puts Five in "the first", which does not define it'),
            "a name only in a string": (GOOD.replace("//   the first          One, Two",
                                                     "//   the first          One, Two, Five")
                                        .replace("int Two() { return 2; }", 'int Two() { return Log("int Five() {"); }'),
                                        'puts Five in "the first", which does not define it'),
            "a name only returned": (GOOD.replace("//   the first          One, Two",
                                                  "//   the first          One, Two, Five")
                                     .replace("int Two() { return 2; }", "int Two() { return Five(); }"),
                                     'puts Five in "the first", which does not define it'),
            "a name in another section": (GOOD.replace("One, Two", "One, Four"),
                                          'puts Four in "the first"'),
            "marks out of order": (GOOD.replace("//   the first          One, Two\n//   the second part    Three,\n"
                                                "//                      Four\n",
                                                "//   the second part    Three, Four\n//   the first          One, Two\n"),
                                   "another order than the index"),
        }
        for what, (text, says) in planted.items():
            with self.subTest(what):
                r = check(text)
                self.assertEqual(r.returncode, 1, r.stdout)
                self.assertIn(says, r.stdout)


if __name__ == "__main__":
    unittest.main()
