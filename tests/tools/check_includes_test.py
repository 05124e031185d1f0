#!/usr/bin/env python3
"""The no-precompiled-headers check on a planted checkout: a source that uses std::set while
only the forced "precompiled" header includes <set> fails, named; with its own include it
passes; a source outside the program's folders is not looked at; each source of a batched
build's unit is checked alone."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check_includes.py")
COMPILER = shutil.which("clang++") or shutil.which("g++")


@unittest.skipUnless(COMPILER, "no C++ compiler")
class CheckIncludesTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        os.makedirs(os.path.join(self.root, "engine"))
        os.makedirs(os.path.join(self.root, "tests"))
        os.makedirs(os.path.join(self.root, "build"))
        self.write("build/pch.h", "#include <set>\n")
        self.write("tests/leans.cpp", "std::set<int> s;\n")
        entries = []
        for src in ("engine/uses.cpp", "tests/leans.cpp"):
            entries.append({"directory": os.path.join(self.root, "build"), "file": os.path.join(self.root, src),
                            "command": f"{COMPILER} -std=c++20 -include {self.root}/build/pch.h "
                                       f"-o x.o -c {os.path.join(self.root, src)}"})
        self.write("build/compile_commands.json", json.dumps(entries))

    def write(self, rel, text):
        with open(os.path.join(self.root, rel), "w", encoding="utf-8") as f:
            f.write(text)

    def check(self):
        return subprocess.run([sys.executable, TOOL, "--root", self.root, "build"], capture_output=True, text=True)

    def test_a_source_leaning_on_the_forced_header_fails_and_its_own_include_passes(self):
        self.write("engine/uses.cpp", "std::set<int> s;\n")
        run = self.check()
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("engine/uses.cpp", run.stderr)
        self.assertIn("1 of 1 sources", run.stderr)
        self.assertNotIn("tests/leans.cpp", run.stderr)
        self.write("engine/uses.cpp", "#include <set>\nstd::set<int> s;\n")
        run = self.check()
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("1 sources compile", run.stdout)

    def test_each_source_of_a_batch_is_checked_alone(self):
        # A batch where the first source brings <set> for the second: alone, the second fails.
        self.write("engine/brings.cpp", "#include <set>\nstd::set<int> a;\n")
        self.write("engine/uses.cpp", "std::set<int> s;\n")
        os.makedirs(os.path.join(self.root, "build", "batches"))
        unit = os.path.join(self.root, "build", "batches", "batch_0.cxx")
        self.write("build/batches/batch_0.cxx", "/* generated */\n\n"
                   f'#include "{self.root}/engine/brings.cpp"\n\n#include "{self.root}/engine/uses.cpp"\n\n')
        self.write("build/compile_commands.json", json.dumps([{
            "directory": os.path.join(self.root, "build"), "file": unit,
            "command": f"{COMPILER} -std=c++20 -include {self.root}/build/pch.h -o x.o -c {unit}"}]))
        run = self.check()
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("1 of 2 sources", run.stderr)
        self.assertIn("engine/uses.cpp", run.stderr)
        self.assertNotIn("engine/brings.cpp", run.stderr.split("precompiled headers:")[-1])

    def test_a_build_folder_without_commands_is_told(self):
        os.remove(os.path.join(self.root, "build", "compile_commands.json"))
        run = self.check()
        self.assertEqual(run.returncode, 2)
        self.assertIn("no compile commands", run.stderr)


if __name__ == "__main__":
    unittest.main()
