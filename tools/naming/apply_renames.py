#!/usr/bin/env python3
"""Renames our own functions from PascalCase to lowerCamel in a source tree, by the map beside
this script (rename_map.txt: "Old new", one pair a line).

    apply_renames.py TREE [--map FILE] [--check]

Only whole identifiers change, in the *.h and *.cpp files of TREE (build folders and foreign code
are skipped). String and character literals are left alone: they hold texts, stream names and
file contents. In comments a name of two words or more (DeleteSegment) is renamed everywhere; a
one-word name (Count) only where it reads as code: Count(, ::Count, .Count, ->Count or `Count`.
The suite and test names in test macros are names of tests, not calls, and stay. A name after
std:: or a Qt namespace belongs to that library and stays.

Running it again changes nothing; running it on a tree with new code that uses old names renames
those uses too. --check changes nothing and exits with 1 when something would change.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cxx_tokens as ct  # noqa: E402
import naming_tree  # noqa: E402

FOREIGN_NAMESPACES = {"std", "benchmark", "Qt"}
TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "TYPED_TEST_SUITE",
               "TYPED_TEST_SUITE_P", "INSTANTIATE_TEST_SUITE_P", "INSTANTIATE_TYPED_TEST_SUITE_P",
               "REGISTER_TYPED_TEST_SUITE_P", "FRIEND_TEST"}


def read_map(path):
    renames = {}
    for number, line in enumerate(naming_tree.read_text(path).splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        parts = line.split()
        if len(parts) != 2 or not all(re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", p) for p in parts):
            raise SystemExit(f"{path}:{number}: expected 'Old new'")
        renames[parts[0]] = parts[1]
    clash = set(renames) & set(renames.values())
    if clash:
        raise SystemExit(f"{path}: names both renamed and new: {sorted(clash)}")
    return renames


def _kept_positions(code):
    """Indexes into code of identifiers that must not change: test names in test macros and
    names qualified by a foreign namespace."""
    kept = set()
    for k, t in enumerate(code):
        if t.kind != ct.IDENT:
            continue
        if t.text in TEST_MACROS and k + 1 < len(code) and code[k + 1].text == "(":
            j, args = k + 2, 0
            while j < len(code) and args < 2 and code[j].text != ")":
                if code[j].text == ",":
                    args += 1
                elif code[j].kind == ct.IDENT:
                    kept.add(j)
                j += 1
        if k >= 2 and code[k - 1].text == "::" and code[k - 2].kind == ct.IDENT and (
                code[k - 2].text in FOREIGN_NAMESPACES or re.match(r"Q[A-Z]", code[k - 2].text)):
            kept.add(k)
    return kept


def _comment_pattern(renames):
    names = sorted(renames, key=len, reverse=True)
    return re.compile(r"(?<![A-Za-z0-9_])(" + "|".join(map(re.escape, names)) + r")(?![A-Za-z0-9_])")


def _rename_comment(text, renames, pattern):
    def replace(m):
        name = m.group(1)
        multi_word = any(c.isupper() for c in name[1:])
        if not multi_word:
            before = text[max(0, m.start() - 2):m.start()]
            after = text[m.end():m.end() + 1]
            code_like = after in ("(", "`") or before.endswith(("::", ".", "->", "`"))
            if not code_like:
                return name
        return renames[name]
    return pattern.sub(replace, text)


def rename_source(text, renames, pattern):
    """The text with the renames applied, and how many identifiers changed."""
    tokens = ct.tokenize(text)
    code_index = {}
    code = []
    for i, t in enumerate(tokens):
        if t.kind not in (ct.SPACE, ct.COMMENT):
            code_index[i] = len(code)
            code.append(t)
    kept = _kept_positions(code)
    out = []
    changed = 0
    for i, t in enumerate(tokens):
        if t.kind == ct.IDENT and t.text in renames and code_index[i] not in kept:
            out.append(renames[t.text])
            changed += 1
        elif t.kind == ct.COMMENT:
            new = _rename_comment(t.text, renames, pattern)
            if new != t.text:
                changed += 1
            out.append(new)
        else:
            out.append(t.text)
    return "".join(out), changed


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("tree")
    ap.add_argument("--map", default=os.path.join(here, "rename_map.txt"))
    ap.add_argument("--check", action="store_true", help="change nothing; exit 1 if needed")
    args = ap.parse_args()

    renames = read_map(args.map)
    if not renames:
        return 0
    pattern = _comment_pattern(renames)
    files_changed = 0
    total = 0
    for path in naming_tree.source_files(args.tree):
        text = naming_tree.read_text(path)
        new, changed = rename_source(text, renames, pattern)
        if new != text:
            files_changed += 1
            total += changed
            if args.check:
                print(os.path.relpath(path, args.tree))
            else:
                naming_tree.write_text(path, new)
    verb = "would change" if args.check else "changed"
    print(f"{verb} {total} names in {files_changed} files", file=sys.stderr)
    return 1 if args.check and files_changed else 0


if __name__ == "__main__":
    sys.exit(main())
