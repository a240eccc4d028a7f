#!/usr/bin/env python3
"""Refuses file access in product code that does not go through platform/: the std::filesystem
calls that ask or change the file system (taking a path apart asks nothing and stays free), the
standard file streams, and the C and system calls that open, make, rename or remove a file by its
name (std::remove with one argument; the algorithm of that name takes a range).

    check_file_access.py [TREE]

Product code is every .h and .cpp outside tests (*_test.cpp, test_*.cpp, testing/, bench/,
fuzz/, acceptance/, build*/). platform/ holds the one way to each call; the solver's file units
for its work files (solver/io/work_files) are the one exception. Exits 1 naming each use.
"""

import os
import re
import sys

SKIPPED_DIRS = {".git", "third_party", "testing", "bench", "fuzz", "acceptance"}
# Top-level folders and files (paths from the tree's root) the check leaves alone.
ALLOWED = ("platform/", "solver/io/work_files.h", "solver/io/work_files.cpp")

# std::filesystem's operations and the types that walk folders.
OPERATIONS = (
    "absolute canonical weakly_canonical relative proximate copy copy_file copy_symlink "
    "create_directory create_directories create_hard_link create_symlink "
    "create_directory_symlink current_path equivalent exists file_size hard_link_count "
    "is_block_file is_character_file is_directory is_empty is_fifo is_other is_regular_file "
    "is_socket is_symlink last_write_time permissions read_symlink remove remove_all rename "
    "resize_file space status symlink_status temp_directory_path directory_iterator "
    "recursive_directory_iterator directory_entry").split()
STREAMS = re.compile(r"\b(?:basic_)?(?:i|o)?fstream\b|\bbasic_filebuf\b|\bfilebuf\b")
ALIAS = re.compile(r"\bnamespace\s+(\w+)\s*=\s*(?:::\s*)?std\s*::\s*filesystem\s*;")
USING = re.compile(r"\busing\s+namespace\s+(?:::\s*)?std\s*::\s*filesystem\b")

# The C library's and the system's calls on a file's name. Those whose names say nothing else are
# refused however they are called; the others only as std:: or :: calls, as members and local
# functions share their names.
NAME_CALLS = ("creat fopen freopen link lstat mkdir mkdirat mkdtemp mkstemp opendir readlink "
              "realpath remove rename renameat rmdir stat symlink tmpfile truncate unlink "
              "unlinkat access chdir open openat").split()
OWN_NAMES = ("creat fopen freopen mkdirat mkdtemp mkstemp opendir readlink realpath renameat "
             "rmdir tmpfile unlink unlinkat").split()
QUALIFIED_CALL = re.compile(r"(?:(?<![\w:])std\s*::\s*|(?<![\w:>.)\]])::\s*)(%s)\s*\("
                            % "|".join(NAME_CALLS))
PLAIN_CALL = re.compile(r"(?<![\w:.>])(%s)\s*\(" % "|".join(OWN_NAMES))


def product_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(filenames):
            if name.endswith((".h", ".cpp")) and not name.endswith("_test.cpp") \
                    and not name.startswith("test_"):
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                if not rel.startswith(ALLOWED):
                    yield path, rel


def code_only(text):
    """`text` with comments and the insides of string and character literals blanked, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'" and not text.startswith("#include", text.rfind("\n", 0, i) + 1):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def argument_count(code, paren):
    """The number of arguments of the call whose "(" is at `paren`."""
    depth, count, empty = 0, 1, True
    for c in code[paren:]:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return 0 if empty else count
        elif c == "," and depth == 1:
            count += 1
        elif not c.isspace() and depth >= 1:
            empty = False
    return count


def header_aliases(root):
    """The names headers anywhere in the tree give std::filesystem: a file that includes one uses
    the name without declaring it."""
    names = set()
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if d != ".git" and not d.startswith("build")]
        for name in filenames:
            if name.endswith(".h"):
                with open(os.path.join(dirpath, name), encoding="utf-8", errors="replace") as f:
                    names.update(ALIAS.findall(code_only(f.read())))
    return names


def uses(text, aliases=()):
    """(line, what) of each refused use in the source `text`; `aliases`: the names headers give
    std::filesystem."""
    code = code_only(text)
    prefixes = ["std::filesystem"] + sorted(set(aliases) | set(ALIAS.findall(code)))
    call = re.compile(r"\b(?:%s)\s*::\s*(%s)\b" % (
        "|".join(re.escape(p).replace("::", r"\s*::\s*") for p in prefixes),
        "|".join(OPERATIONS)))
    found = [(m.start(), f"std::filesystem::{m.group(1)}") for m in call.finditer(code)]
    found += [(m.start(), m.group(0)) for m in STREAMS.finditer(code)]
    found += [(m.start(), "using namespace std::filesystem") for m in USING.finditer(code)]
    for m in list(QUALIFIED_CALL.finditer(code)) + list(PLAIN_CALL.finditer(code)):
        if m.group(1) != "remove" or argument_count(code, m.end() - 1) == 1:
            found.append((m.start(), m.group(1)))
    return [(code.count("\n", 0, at) + 1, what) for at, what in sorted(found)]


def main(argv):
    root = argv[1] if len(argv) > 1 else "."
    faults = []
    aliases = header_aliases(root)
    for path, rel in product_files(root):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line, what in uses(text, aliases):
            faults.append(f"{rel}:{line}: {what} outside platform/ (use platform/files)")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
