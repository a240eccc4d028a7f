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


def run(files, *flags):
    """(exit status, printed faults) of the check on a tree of {path: text}."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_sizes.main(["check_sizes.py", *flags, root])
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


def klass(name, members, extra=""):
    """A class body declaring `members` member functions: one inline, the rest declared."""
    decls = "".join(f"    void m{i}();\n" for i in range(members - 1))
    return f"namespace kx {{\nclass {name}\n{{\npublic:\n    int inl() {{ return 1; }}\n" \
           f"{decls}{extra}}};\n}}\n"


def definitions(name, count):
    """Out-of-class definitions of the first `count` declared members."""
    return "namespace kx {\n" + "".join(f"void {name}::m{i}() {{}}\n" for i in range(count)) + "}\n"


# (what, files, the start of each fault printed), all with --classes
CLASS_CASES = [
    ("70 member functions", {"a/w.h": klass("Wnd", 70)}, []),
    ("71 member functions", {"a/w.h": klass("Wnd", 71)},
     ["a/w.h:2: kx::Wnd has 71 member functions (limit 70)"]),
    ("definitions in other files are the same members",
     {"a/w.h": klass("Wnd", 70), "a/w.cpp": definitions("Wnd", 40),
      "a/w_more.cpp": definitions("Wnd", 69)}, []),
    ("overloads, constructors and a destructor count",
     {"a/w.h": klass("Wnd", 67, "    Wnd();\n    ~Wnd();\n    void m0(int);\n"
                                "    void m0(double);\n")},
     ["a/w.h:2: kx::Wnd has 71 member functions"]),
    ("a nested class counts apart",
     {"a/w.h": klass("Wnd", 40, "    struct Part\n    {\n" +
                     "".join(f"        void p{i}();\n" for i in range(40)) + "    };\n")}, []),
    ("data members and free functions do not count",
     {"a/w.h": klass("Wnd", 70, "    int a = 0;\n    double b = 0;\n") +
      "".join(f"void f{i}();\n" for i in range(20))}, []),
]


class Classes(unittest.TestCase):
    def test_faults(self):
        for what, files, faults in CLASS_CASES:
            with self.subTest(what):
                status, printed = run(files, "--classes")
                self.assertEqual(len(printed), len(faults), printed)
                for line, start in zip(printed, faults):
                    self.assertTrue(line.startswith(start), (line, start))
                self.assertEqual(status, 1 if faults else 0)

    def test_only_when_asked(self):
        self.assertEqual(run({"a/w.h": klass("Wnd", 90)}), (0, []))


if __name__ == "__main__":
    unittest.main()
