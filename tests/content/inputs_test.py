#!/usr/bin/env python3
"""The content build follows its inputs: a bundle of two templates, built with the content
build's own rules (content/bundle_rules.cmake) in a scratch project, is repacked without the
template removed from its folder, with a template added under an old time, and not at all when
nothing changed.

    inputs_test.py CMAKE GENERATOR QUORVAN_PACK REPOSITORY
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

CMAKE, GENERATOR, PACK, REPO = sys.argv[1:5]


class ContentInputsTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="content-inputs-")
        self.bundle = os.path.join(self.root, "bundles", "sample")
        os.makedirs(os.path.join(self.bundle, "templates"))
        self.write("manifest.json", '{"folders": [{"folder": "templates", "type": "template"}]}\n')
        self.write("templates/First.json", "{}\n")
        self.write("templates/Second.json", "{}\n")
        self.out = os.path.join(self.root, "out", "sample")
        project = os.path.join(self.root, "project")
        os.makedirs(project)
        rules = os.path.join(REPO, "content", "bundle_rules.cmake").replace("\\", "/")
        with open(os.path.join(project, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write(f"""cmake_minimum_required(VERSION 3.25)
project(content_inputs NONE)
include({rules})
quorvan_pack_bundle({self.bundle} {self.out} {PACK} {self.root}/rendered)
add_custom_target(bundles ALL DEPENDS {self.out})
""")
        self.build_dir = os.path.join(self.root, "build")
        subprocess.run([CMAKE, "-S", project, "-B", self.build_dir, "-G", GENERATOR], check=True,
                       capture_output=True, text=True)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def write(self, name, text):
        with open(os.path.join(self.bundle, name), "w", encoding="utf-8") as f:
            f.write(text)

    def build(self):
        r = subprocess.run([CMAKE, "--build", self.build_dir], capture_output=True, text=True)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        return r.stdout

    def packed(self):
        with zipfile.ZipFile(self.out) as z:
            return sorted(a["name"] for a in json.loads(z.read("manifest.json"))["assets"])

    def test_a_removed_input_repacks_the_bundle_without_it(self):
        self.build()
        self.assertEqual(self.packed(), ["First", "Second"])
        os.remove(os.path.join(self.bundle, "templates", "Second.json"))
        self.assertIn("Packing bundle sample", self.build())
        self.assertEqual(self.packed(), ["First"])

    def test_an_input_added_with_an_old_time_repacks_the_bundle_with_it(self):
        self.build()
        self.write("templates/Third.json", "{}\n")
        old = os.path.getmtime(self.out) - 3600
        os.utime(os.path.join(self.bundle, "templates", "Third.json"), (old, old))
        self.assertIn("Packing bundle sample", self.build())
        self.assertEqual(self.packed(), ["First", "Second", "Third"])

    def test_nothing_changed_packs_nothing(self):
        self.build()
        self.assertNotIn("Packing bundle", self.build())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
