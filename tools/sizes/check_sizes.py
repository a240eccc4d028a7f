#!/usr/bin/env python3
"""Refuses product files of 700 lines or more and product functions of 100 lines or more.

    check_sizes.py [TREE]

Product code is every .h and .cpp outside tests (*_test.cpp, test_*.cpp, testing/, fuzz/,
acceptance/, build*/). Function extents come from Universal Ctags (line of the head to the
closing brace). Exits 1 naming each file and function over its limit.
"""

import json
import os
import subprocess
import sys

FILE_LIMIT = 700
FUNCTION_LIMIT = 100
SKIPPED_DIRS = {".git", "third_party", "testing", "fuzz", "acceptance"}


def product_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(filenames):
            if name.endswith((".h", ".cpp")) and not name.endswith("_test.cpp") \
                    and not name.startswith("test_"):
                yield os.path.join(dirpath, name)


def long_functions(paths):
    if not paths:
        return  # ctags given no file reads none and fails
    out = subprocess.run(["ctags", "--output-format=json", "--fields=+ne", "--kinds-C++=f",
                          "--language-force=C++", "-o", "-"] + paths,
                         check=True, capture_output=True, text=True).stdout
    for line in out.splitlines():
        tag = json.loads(line)
        if tag.get("_type") != "tag" or "end" not in tag:
            continue
        length = tag["end"] - tag["line"] + 1
        if length >= FUNCTION_LIMIT:
            yield tag["path"], tag["line"], tag["name"], length


def main(argv):
    root = argv[1] if len(argv) > 1 else "."
    paths = list(product_files(root))
    faults = []
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            count = sum(1 for _ in f)
        if count >= FILE_LIMIT:
            faults.append(f"{os.path.relpath(path, root)}: {count} lines (limit {FILE_LIMIT})")
    for path, line, name, length in long_functions(paths):
        faults.append(f"{os.path.relpath(path, root)}:{line}: {name} has {length} lines "
                      f"(limit {FUNCTION_LIMIT})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
