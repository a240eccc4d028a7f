#!/usr/bin/env python3
"""Fails when product code writes a user-visible text as a literal instead of taking it from a
string table (a string literal with a non-ASCII character), or names a text by a bare number in a
string call instead of its generated name, in a .cpp or .h file outside tests, testing/ folders,
fuzz targets, acceptance scripts and tools. Comments and character literals do not count.
Usage: check_texts.py [TREE]
"""

import os
import re
import sys

LITERAL = r'"(?:[^"\\\n]|\\.)*"'
TOKENS = re.compile(r'(//[^\n]*|/\*.*?\*/)|(' + LITERAL + r')|\'(?:[^\'\\\n]|\\.)*\'', re.S)
NON_ASCII = re.compile(r'[^\x00-\x7f]')
# The calls that take a string id first.
RAW_ID = re.compile(r'\b(S|LoadStringFrom|SetPrompt|askSaveChanges|MessageBoxById)\s*\(\s*[0-9]')
SKIP_TOP = {'.git', 'build', 'acceptance', 'tools'}


def is_product(rel):
    parts = rel.split('/')
    return (rel.endswith(('.cpp', '.h')) and not rel.endswith('_test.cpp')
            and 'testing' not in parts and 'fuzz' not in parts and parts[0] not in SKIP_TOP)


def literals(text):
    """(line, literal) of each string literal with a non-ASCII character."""
    for m in TOKENS.finditer(text):
        if m.group(2) and NON_ASCII.search(m.group(2)):
            yield text.count('\n', 0, m.start()) + 1, m.group(2)


def raw_ids(text):
    """(line, call) of each string call given a bare number, outside comments and literals."""
    code = TOKENS.sub(lambda m: ' ' * len(m.group(0)) if m.group(1) or m.group(2) else m.group(0),
                      text)
    for m in RAW_ID.finditer(code):
        yield text.count('\n', 0, m.start()) + 1, m.group(0)


def violations(root):
    found = []
    for folder, dirs, names in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        if rel_folder == '.':
            dirs[:] = [d for d in dirs if d not in SKIP_TOP]
        dirs.sort()
        for name in sorted(names):
            rel = os.path.normpath(os.path.join(rel_folder, name)).replace(os.sep, '/')
            if not is_product(rel):
                continue
            with open(os.path.join(folder, name), encoding='utf-8', errors='replace') as f:
                text = f.read()
                for line, literal in literals(text):
                    found.append(f'{rel}:{line}: {literal}')
                for line, call in raw_ids(text):
                    found.append(f'{rel}:{line}: {call} (a bare id)')
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..')
    found = violations(root)
    for v in found:
        print(v)
    if found:
        print(f'{len(found)} texts written in code or named by number: move them into a string '
              'table and take them by their named ids', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
