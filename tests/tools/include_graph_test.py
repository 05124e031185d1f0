#!/usr/bin/env python3
"""The include graph tool on small trees: it finds upward includes and circles, and its
check fails on them."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "include_graph.py")
sys.path.insert(0, os.path.dirname(TOOL))
import include_graph  # noqa: E402


def tree(files):
    root = tempfile.mkdtemp(prefix="include-graph-")
    unittest.addModuleCleanup(shutil.rmtree, root, ignore_errors=True)
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


def check(root, *extra):
    return subprocess.run([sys.executable, TOOL, "--root", root, "--check", *extra],
                          capture_output=True, text=True)


class IncludeGraphTest(unittest.TestCase):
    def test_downward_includes_pass(self):
        root = tree({
            "foundation/log.h": "#pragma once\n",
            "ui/window.h": '#include "foundation/log.h"\n',
            "game/root.cpp": '#include "ui/window.h"\n#include "foundation/log.h"\n',
        })
        self.assertEqual(check(root).returncode, 0)

    def test_an_upward_include_fails_and_closes_a_circle_of_units(self):
        root = tree({
            "foundation/log.h": "#pragma once\n",
            "foundation/log.cpp": '#include "foundation/log.h"\n#include "ui/window.h"\n',
            "ui/window.h": '#include "foundation/log.h"\n',
        })
        _, _, upward, folder_circles, file_circles = include_graph.analyse(root)
        self.assertEqual(list(upward), [("foundation", "ui")])
        self.assertEqual(folder_circles, [["foundation", "ui"]])
        self.assertEqual([sorted(c) for c, _ in file_circles], [["foundation/log", "ui/window"]])
        result = check(root)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stdout, r"foundation +-> ui +1  UPWARD")

    def test_the_engine_layers_are_rooms_of_their_own(self):
        root = tree({
            "engine/core/log.h": "#pragma once\n",
            "engine/media/curve.h": '#include "engine/core/log.h"\n',
            "engine/tween/tween.h": '#include "engine/media/curve.h"\n',
            "engine/engine.h": '#include "engine/tween/tween.h"\n',
            "foundation/log.cpp": '#include "engine/engine.h"\n',
        })
        self.assertEqual(check(root).returncode, 0)
        # A lower layer that includes a higher one is an upward arrow and closes a circle.
        with open(os.path.join(root, "engine/media/render.cpp"), "w", encoding="utf-8") as f:
            f.write('#include "engine/media/curve.h"\n#include "engine/tween/tween.h"\n')
        _, _, upward, folder_circles, _ = include_graph.analyse(root)
        self.assertEqual(list(upward), [("engine/media", "engine/tween")])
        self.assertEqual(folder_circles, [["engine/media", "engine/tween"]])
        result = check(root, "--files")
        self.assertEqual(result.returncode, 1)
        self.assertIn("engine/media/render.cpp:2 includes engine/tween/tween.h", result.stdout)

    def test_known_includes_are_left_out_and_a_gone_one_fails(self):
        root = tree({
            "foundation/log.cpp": '#include "ui/window.h"\n',
            "ui/window.h": "#pragma once\n",
        })
        known = os.path.join(root, "known.txt")
        with open(known, "w", encoding="utf-8") as f:
            f.write("# still to go\nfoundation/log.cpp -> ui/window.h\n")
        self.assertEqual(check(root, "--known", known).returncode, 0)
        with open(known, "a", encoding="utf-8") as f:
            f.write("foundation/log.cpp -> ui/gone.h\n")
        result = check(root, "--known", known)
        self.assertEqual(result.returncode, 1)
        self.assertIn("gone, take it off the list: foundation/log.cpp -> ui/gone.h", result.stdout)

    def test_includes_resolve_beside_the_file_first(self):
        root = tree({
            "ui/window.h": "#pragma once\n",
            "foundation/window.h": "#pragma once\n",
            "foundation/log.cpp": '#include "window.h"\n',
        })
        _, _, upward, _, _ = include_graph.analyse(root)
        self.assertEqual(upward, {})

    def test_an_include_in_angle_brackets_counts_as_one_in_quotes(self):
        root = tree({
            "ui/window.h": "#pragma once\n",
            "foundation/log.cpp": "#include <vector>\n#include <ui/window.h>\n",
        })
        _, _, upward, _, _ = include_graph.analyse(root)
        self.assertEqual({pair: [u[:2] for u in uses] for pair, uses in upward.items()},
                         {("foundation", "ui"): [("foundation/log.cpp", 2)]})

    def test_quiet_says_nothing_while_the_order_holds_and_only_the_breaks_when_not(self):
        # The build runs the check so: a kept order adds no line to its log, a broken one
        # names the including line.
        root = tree({
            "foundation/log.h": "#pragma once\n",
            "ui/window.h": '#include "foundation/log.h"\n',
        })
        kept = check(root, "--quiet")
        self.assertEqual((kept.returncode, kept.stdout, kept.stderr), (0, "", ""))
        with open(os.path.join(root, "foundation/count.cpp"), "w", encoding="utf-8") as f:
            f.write('#include "foundation/log.h"\n\n#include "ui/window.h"\n')
        broken = check(root, "--quiet")
        self.assertEqual(broken.returncode, 1)
        self.assertEqual(broken.stdout, "")
        self.assertIn("foundation includes ui, above it in the folders' order", broken.stderr)
        self.assertIn("foundation/count.cpp:3 includes ui/window.h", broken.stderr)
        self.assertNotIn("Arrows between folders", broken.stderr)


if __name__ == "__main__":
    unittest.main()
