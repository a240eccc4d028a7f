#!/usr/bin/env python3
"""Tests of the file-access check: python3 tools/files/test_check_file_access.py"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_file_access  # noqa: E402


def run(files):
    """(exit status, printed faults) of the check on a tree of {path: text}."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_file_access.main(["check_file_access.py", root])
        return status, out.getvalue().splitlines()


LISTING = "for (auto &e : std::filesystem::directory_iterator(dir, ec))\n    use(e);\n"
REMOVE = "void f()\n{\n    namespace fs = std::filesystem;\n    fs::remove(p, ec);\n}\n"

# (what, files, the start of each fault printed)
CASES = [
    ("a folder listing", {"model/file/a.cpp": LISTING},
     ["model/file/a.cpp:1: std::filesystem::directory_iterator"]),
    ("a removal through a namespace alias", {"pre/core/u.cpp": REMOVE},
     ["pre/core/u.cpp:4: std::filesystem::remove"]),
    ("a removal through a namespace alias a header declares",
     {"pre/frame/u.h": "namespace kx::pre {\nnamespace fs = std::filesystem;\n}\n",
      "pre/frame/u.cpp": '#include "pre/frame/u.h"\nvoid f()\n{\n    fs::rename(a, b, ec);\n}\n'},
     ["pre/frame/u.cpp:4: std::filesystem::rename"]),
    ("a call split over lines", {"a/s.cpp": "bool b = std::filesystem ::\n  exists(p);\n"},
     ["a/s.cpp:1: std::filesystem::exists"]),
    ("the file streams and their header",
     {"post/views/ui/w.cpp": '#include <fstream>\nstd::ofstream out(p);\nstd::ifstream in(q);\n'},
     ["post/views/ui/w.cpp:1: fstream", "post/views/ui/w.cpp:2: ofstream",
      "post/views/ui/w.cpp:3: ifstream"]),
    ("using the whole namespace", {"a/u.cpp": "using namespace std::filesystem;\n"},
     ["a/u.cpp:1: using namespace std::filesystem"]),
    ("the C library's and the system's calls on a name",
     {"post/core/t.cpp": "void f()\n{\n    std::remove(path.c_str());\n"
                         "    ::rename(a, b);\n    FILE *f = fopen(p, \"rb\");\n"
                         "    unlink(p);\n}\n"},
     ["post/core/t.cpp:3: remove", "post/core/t.cpp:4: rename", "post/core/t.cpp:5: fopen",
      "post/core/t.cpp:6: unlink"]),
    ("the algorithm std::remove and members named like the calls are not file access",
     {"a/r.cpp": "v.erase(std::remove(v.begin(), v.end(), x), v.end());\n"
                 "set.remove();\nwork->rename(i, n);\nWorkSet::remove();\nfile.open(p);\n"
                 "bool WorkSet::remove()\n{\n    return true;\n}\n"}, []),
    ("a path taken apart touches no file",
     {"a/p.cpp": "std::filesystem::path p(s);\nauto q = p.parent_path() / p.stem();\n"
                 "auto r = std::filesystem::path(s).lexically_normal();\n"}, []),
    ("comments and texts are not code",
     {"a/c.cpp": '// std::filesystem::remove and std::ofstream\n/* fs::exists(p)\n   ifstream */\n'
                 'const char *t = "std::filesystem::rename ofstream";\n'}, []),
    ("names that contain the words are other names",
     {"a/n.cpp": "namespace fshare {}\nint existsHere = 0;\nvoid my_fstream_like();\n"
                 "platform::removePath(p);\n"}, []),
    ("platform, the solver's work files, tests, test support, benches, fuzzers, acceptance and "
     "build trees are left alone",
     {"platform/files/f.cpp": LISTING, "solver/io/work_files.h": "std::ifstream list;\n",
      "solver/io/work_files.cpp": "std::ofstream out(p);\n", "a/x_test.cpp": LISTING,
      "a/test_x.cpp": LISTING, "a/testing/tools/fake.cpp": LISTING, "a/bench/b.cpp": LISTING,
      "a/fuzz/f.cpp": LISTING, "acceptance/m.cpp": LISTING, "build/release/moc.cpp": LISTING},
     []),
    ("the solver's other files are product code", {"solver/run/run.cpp": "std::ifstream in(p);\n"},
     ["solver/run/run.cpp:1: ifstream"]),
]


class FileAccess(unittest.TestCase):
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
