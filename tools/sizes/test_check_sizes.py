#!/usr/bin/env python3
"""Tests of the size check: python3 tools/sizes/test_check_sizes.py"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_sizes  # noqa: E402


def function(name, lines):
    """A function whose head and closing brace span exactly `lines` lines."""
    return f"int {name}()\n{{\n" + "    ++x;\n" * (lines - 3) + "}\n"


def run(files):
    """(exit status, printed faults) of the check on a tree of {path: text}."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_sizes.main(["check_sizes.py", root])
        return status, out.getvalue().splitlines()


# (what, files, the start of each fault printed)
CASES = [
    ("file and function under the limits",
     {"a/ok.cpp": function("small", 99) + "\n" * 500}, []),
    ("function of 100 lines",
     {"a/long.cpp": "int x;\n" + function("longOne", 100)},
     ["a/long.cpp:2: longOne has 100 lines"]),
    ("file of 700 lines", {"a/big.h": "// line\n" * 700}, ["a/big.h: 700 lines"]),
    ("file of 699 lines", {"a/big.h": "// line\n" * 699}, []),
    ("tests, test support, fuzzers, acceptance and build trees are not product code",
     {"a/x_test.cpp": "\n" * 800, "a/test_x.cpp": "\n" * 800,
      "a/testing/t.cpp": function("helper", 150), "a/fuzz/f.cpp": "\n" * 800,
      "acceptance/s.cpp": "\n" * 800, "build/release/moc.cpp": "\n" * 800,
      "third_party/lib.h": "\n" * 800}, []),
    ("other suffixes are not looked at", {"a/data.txt": "\n" * 800, "a/s.py": "\n" * 800}, []),
]


class Limits(unittest.TestCase):
    def test_faults(self):
        for what, files, faults in CASES:
            with self.subTest(what):
                status, printed = run(files)
                self.assertEqual(len(printed), len(faults), printed)
                for line, start in zip(printed, faults):
                    self.assertTrue(line.startswith(start), (line, start))
                self.assertEqual(status, 1 if faults else 0)


if __name__ == "__main__":
    unittest.main()
