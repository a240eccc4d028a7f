#!/usr/bin/env python3
"""Tests of the naming check: python3 tools/naming/test_check_names.py"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_names  # noqa: E402

# (what, source, the names the check refuses when only "Kept" is kept)
CASES = [
    ("free function", "int ReadAll(const char *p);\n", {"ReadAll"}),
    ("method and its definition",
     "class Box { public: int Count() const; };\nint Box::Count() const { return 1; }\n",
     {"Count"}),
    ("attribute and template return type",
     "[[nodiscard]] std::vector<int> MakeList(int n);\n", {"MakeList"}),
    ("lowerCamel", "int readAll(const char *p);\nvoid Box::count() {}\n", set()),
    ("calls and member calls",
     "void f() { Call(2); x = Other(3); if (a > Cmp(b)) {} obj.Method(); p->Go(); X::Run(); }\n",
     set()),
    ("constructors and temporaries of our types",
     "struct Point { Point(int x); explicit Point(); };\nPoint::Point(int x) {}\n"
     "void f() { Box b{a, Point(1)}; }\nusing Alias = int; Alias Alias2();\n", {"Alias2"}),
    ("comments and literals",
     '// the first; void Commented(int);\n/* a; void Block(); */\n'
     'const char *s = "a; void Quoted(int)";\nauto r = R"x(say "a"; void Raw(int))x";\n', set()),
    ("macros and Qt classes",
     "#define Wrapped(x) x\nint Wrapped(int);\nvoid f() { const DrawTarget t{k, QRegion(0, 0)}; }\n",
     set()),
    ("kept name", "void Kept(); void Kept(int);\n", set()),
]


def check(source, kept=("Kept",)):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "a.cpp"), "w", encoding="utf-8") as f:
            f.write(source)
        return check_names.check(root, set(kept))


class Rule(unittest.TestCase):
    def test_declarations(self):
        for what, source, refused in CASES:
            with self.subTest(what):
                self.assertEqual(set(check(source, ("Kept", "Unused"))[0]), refused)

    def test_kept_names_no_longer_declared_are_reported(self):
        self.assertEqual(check("void Kept();\n", ("Kept", "Gone", "Also"))[1], ["Also", "Gone"])

    def test_build_folders_are_skipped(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "build", "release"))
            with open(os.path.join(root, "build", "release", "moc.cpp"), "w") as f:
                f.write("void Generated();\n")
            self.assertEqual(check_names.check(root, set()), ({}, []))


if __name__ == "__main__":
    unittest.main()
