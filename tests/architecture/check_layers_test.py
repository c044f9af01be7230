#!/usr/bin/env python3
"""Runs check_layers.py on the fixture trees beside this file, with the build's layer table.

Usage: check_layers_test.py LAYER_TABLE

The planted tree holds one upward include (state -> app) and one sideways (input -> output,
written from the file's folder) among includes that are allowed: its own layer, beside the file,
up a folder within the layer, downward, from a program's code, a commented-out one and a
generated header that is not in the tree.
"""

import subprocess
import sys
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
CHECKER = HERE / "check_layers.py"
LAYER_TABLE = None  # set from the command line


def run_checker(table, fixture):
    return subprocess.run(
        [sys.executable, str(CHECKER), str(table), str(HERE / "fixtures" / fixture / "src")],
        capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_fixture_trees(self):
        cases = [
            ("planted", 1, ["src/input/Reader.cpp:4: input -> output (../output/Writer.h)",
                            "src/state/Molvar.h:3: state -> app (app/Conversion.h)"]),
            ("unknown", 1, ["src/extra: folder is not a layer"]),
            ("clean", 0, []),
        ]
        for fixture, status, failures in cases:
            with self.subTest(fixture=fixture):
                result = run_checker(LAYER_TABLE, fixture)
                self.assertEqual(result.stdout.splitlines(), failures, result.stderr)
                self.assertEqual(result.returncode, status, result.stderr)

    def test_table_naming_a_layer_before_its_declaration_stops_the_check(self):
        table = HERE / "fixtures" / "misordered_layers.txt"
        result = run_checker(table, "clean")
        self.assertEqual(result.returncode, 2)
        self.assertIn("platform uses state, not declared above it", result.stderr)
        self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip())
    LAYER_TABLE = Path(sys.argv.pop(1))
    unittest.main()
