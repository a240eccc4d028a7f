#!/usr/bin/env python3
"""Refuses product files of 700 lines or more and product functions of 100 lines or more; with
--classes also classes of more than 70 member functions.

    check_sizes.py [--classes] [TREE]

Product code is every .h and .cpp outside tests (*_test.cpp, test_*.cpp, testing/, fuzz/,
acceptance/, build*/). Function extents come from Universal Ctags (line of the head to the
closing brace). A class's member functions are the functions and declarations Ctags puts in its
scope inside its body, constructors, overloads and overrides each counted: C++ declares every
member in the class body, so this counts each once however many files hold its definitions.
Exits 1 naming each file, function and class over its limit.
"""

import json
import os
import subprocess
import sys

FILE_LIMIT = 700
FUNCTION_LIMIT = 100
MEMBER_LIMIT = 70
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


def large_classes(paths):
    """(path, line, class, member functions) of each class over MEMBER_LIMIT."""
    if not paths:
        return
    out = subprocess.run(["ctags", "--output-format=json", "--fields=+neKzZ",
                          "--kinds-C++=+p", "--language-force=C++", "-o", "-"] + paths,
                         check=True, capture_output=True, text=True).stdout
    tags = [t for t in map(json.loads, out.splitlines()) if t.get("_type") == "tag"]
    bodies = {}  # scope -> [(path, first line, last line)] of each class body of that name
    for t in tags:
        if t.get("kind") in ("class", "struct") and "end" in t:
            name = f'{t["scope"]}::{t["name"]}' if t.get("scope") else t["name"]
            bodies.setdefault(name, []).append((t["path"], t["line"], t["end"]))
    members = {}
    for t in tags:
        if t.get("kind") not in ("function", "prototype"):
            continue
        for body in bodies.get(t.get("scope"), []):
            path, first, last = body
            if t["path"] == path and first <= t["line"] <= last:
                members[(t["scope"], body)] = members.get((t["scope"], body), 0) + 1
    for (scope, (path, line, _)), count in sorted(members.items()):
        if count > MEMBER_LIMIT:
            yield path, line, scope, count


def main(argv):
    args = argv[1:]
    classes = "--classes" in args
    args = [a for a in args if a != "--classes"]
    root = args[0] if args else "."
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
    if classes:
        for path, line, name, count in large_classes(paths):
            faults.append(f"{os.path.relpath(path, root)}:{line}: {name} has {count} member "
                          f"functions (limit {MEMBER_LIMIT})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
