"""Walking a source tree for the naming tools: which files are ours to read and rewrite."""

import os

SOURCE_SUFFIXES = (".h", ".cpp")
# Build trees and code we do not own.
SKIPPED_DIRS = {".git", "third_party", "thirdparty", "3rdparty", "external", "vendor"}


def source_files(root):
    """Our C++ headers and sources under root, sorted, build folders and foreign code left out."""
    found = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                found.append(os.path.join(dirpath, name))
    return found


def read_text(path):
    with open(path, encoding="utf-8", errors="surrogateescape", newline="") as f:
        return f.read()


def write_text(path, text):
    with open(path, "w", encoding="utf-8", errors="surrogateescape", newline="") as f:
        f.write(text)
