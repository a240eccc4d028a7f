#!/usr/bin/env python3
"""Lists the functions and classes that product code defines and no product code uses.

    check_unreferenced.py [TREE] [--keep FILE]

A name counts as used when it occurs in product code anywhere but where it is declared: a
function's declarations and definitions, a class's own body, its class keyword and the heads of
its out-of-line members. Names are compared as identifiers, so a function is taken as used when
any function or variable of that name is. Tests (*_test.cpp, test_*.cpp, testing/ and fuzz/
folders, acceptance/) are not product code: what only tests call is listed too. Overrides,
constructors, destructors and operators are not checked. kept.txt keeps the few definitions
that are used from outside the C++ (each with its reason). Exits 1 naming each unused definition
the list does not keep and each kept name that is no longer defined or no longer unused.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "naming"))
from check_names import _TOKEN, ACCESS, is_declaration, read_kept, types_declared  # noqa: E402

SKIPPED_DIRS = {".git", "third_party", "testing", "fuzz", "acceptance"}
CLASS_KEYS = ("class", "struct", "union")
NOT_CHECKED = {"main"}


def is_product(name):
    return name.endswith((".h", ".cpp")) and not name.endswith("_test.cpp") \
        and not name.startswith("test_")


def product_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(filenames):
            if is_product(name):
                yield os.path.join(dirpath, name)


def tokens(text):
    """[kind, text, line] of the code outside comments and literals; the identifiers of the
    preprocessor lines come as kind "directive" (uses, never declarations)."""
    out, line, directive = [], 1, False
    for m in _TOKEN.finditer(text):
        kind, tok = m.lastgroup, m.group(m.lastgroup)
        if kind == "newline":
            line += 1
            directive = False
        elif kind in ("space", "comment", "string"):
            line += tok.count("\n")
        elif directive or tok == "#":
            directive = True
            if kind == "ident":
                out.append(("directive", tok, line))
        else:
            out.append((kind, tok, line))
    return [t for t in out if t[0] != "directive"], [t[1] for t in out if t[0] == "directive"]


def brace_scopes(code):
    """For each "{" index: True when it opens a namespace, class or linkage block (where
    declarations stand), False for a function body or an initialiser. Also each class body's
    (name, open, close) for the classes defined."""
    opens, classes, stack = {}, [], []
    for i, (_, tok, _) in enumerate(code):
        if tok == "{":
            j = i - 1
            while j >= 0 and code[j][1] not in (";", "{", "}"):
                j -= 1
            head = [t[1] for t in code[j + 1:i]]
            while head and head[-1] != ")" and head[:1] and head[0] in ACCESS:
                head = head[2:]  # "public:" before the declaration
            scope, name = False, None
            if "namespace" in head or "enum" in head or head == ["extern"]:
                scope = True
            else:
                keys = [k for k, t in enumerate(head) if t in CLASS_KEYS]
                if keys and "(" not in head[keys[-1]:] and "=" not in head[keys[-1]:]:
                    scope = True
                    rest = [t for t in head[keys[-1] + 1:] if t not in ("[[", "]]")]
                    if rest and re.match(r"[A-Za-z_]\w*$", rest[0]):
                        name = rest[0]
            opens[i] = scope
            stack.append((i, name))
        elif tok == "}" and stack:
            start, name = stack.pop()
            if name:
                classes.append((name, start, i))
    return opens, classes


def declarations(code, opens):
    """(name, index, is_override) of each function declared or defined where declarations stand,
    and the indexes of the qualifiers of out-of-line definitions (X in X::f)."""
    found, qualifiers = [], set()
    depth_ok = []  # per open brace: whether every enclosing brace is a scope
    k = 0
    for k, (kind, tok, _) in enumerate(code):
        if tok == "{":
            depth_ok.append(opens.get(k, False) and (not depth_ok or depth_ok[-1]))
            continue
        if tok == "}":
            if depth_ok:
                depth_ok.pop()
            continue
        if depth_ok and not depth_ok[-1]:
            continue
        if kind != "ident" or k + 1 >= len(code) or code[k + 1][1] != "(":
            continue
        if not is_declaration(code, k):
            continue
        quals, j = [], k - 1
        while j >= 1 and code[j][1] == "::" and code[j - 1][0] == "ident":
            quals.append(j - 1)
            j -= 2
        # After the parameter list: "override" or "final" marks an override.
        depth, m = 0, k + 1
        while m < len(code):
            if code[m][1] == "(":
                depth += 1
            elif code[m][1] == ")":
                depth -= 1
                if depth == 0:
                    break
            m += 1
        is_override = False
        m += 1
        while m < len(code) and code[m][1] not in (";", "{", "=", ":"):
            is_override = is_override or code[m][1] in ("override", "final")
            m += 1
        found.append((tok, k, is_override))
        qualifiers.update(quals)
    return found, qualifiers


def test_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d != ".git" and not d.startswith("build"))
        in_tests = any(part in ("testing", "fuzz", "acceptance")
                       for part in os.path.relpath(dirpath, root).split(os.sep))
        for name in sorted(filenames):
            if name.endswith((".h", ".cpp")) and (in_tests or not is_product(name)):
                yield os.path.join(dirpath, name)


def names_used_by_tests(root):
    names = set()
    for path in test_files(root):
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            code, directive_names = tokens(f.read())
        names.update(t[1] for t in code if t[0] == "ident")
        names.update(directive_names)
    return names


def scan(root):
    """(definitions: name -> (path, line, member), used names)."""
    functions, classes, overridden, types, members = {}, {}, set(), set(), set()
    used = set()
    for path in product_files(root):
        rel = os.path.relpath(path, root).replace(os.sep, "/")
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            code, directive_names = tokens(f.read())
        used.update(directive_names)
        types |= types_declared([(c[0], c[1]) for c in code])
        opens, bodies = brace_scopes(code)
        decls, qualifiers = declarations(code, opens)
        skip = set(qualifiers)
        inside = {}
        for name, start, end in bodies:
            classes.setdefault(name, (rel, code[start][2]))
            inside.setdefault(name, []).append((start, end))
        for name, k, is_override in decls:
            skip.add(k)
            if is_override:
                overridden.add(name)
            else:
                functions.setdefault(name, (rel, code[k][2]))
            if any(s < k < e for _, s, e in bodies) or k - 1 in qualifiers:
                members.add(name)
        for k, (kind, tok, _) in enumerate(code):
            if kind != "ident" or k in skip:
                continue
            if k > 0 and code[k - 1][1] in CLASS_KEYS + ("~",):
                continue
            if any(s < k < e for s, e in inside.get(tok, ())):
                continue
            if k + 2 < len(code) and code[k + 1][1] == "::" and code[k + 2][1] in (tok, "~"):
                continue  # X::X( and X::~X(
            if k >= 2 and code[k - 1][1] == "::" and code[k - 2][1] == tok:
                continue  # the second X of X::X(
            used.add(tok)
    definitions = {}
    for name, (path, line) in functions.items():
        if name not in types and name not in overridden and name not in NOT_CHECKED:
            definitions[name] = (path, line, name in members)
    for name, (path, line) in classes.items():
        definitions.setdefault(name, (path, line, False))
    return definitions, used


def check(root, kept):
    """(unused definitions the list does not keep: [(path, line, name)], stale kept names)."""
    definitions, used = scan(root)
    by_tests = names_used_by_tests(root)
    # Tests reach an object through its members (a dialog's controls, a window's state): a
    # member counts as used when tests use it. A free function or a class only tests use is not.
    unused = {name for name, (_, _, member) in definitions.items()
              if name not in used and not (member and name in by_tests)}
    listed = sorted(definitions[n][:2] + (n,) for n in unused - kept)
    return listed, sorted(kept - unused)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("tree", nargs="?", default=os.path.join(HERE, "..", ".."))
    ap.add_argument("--keep", default=os.path.join(HERE, "kept.txt"))
    args = ap.parse_args()
    listed, stale = check(args.tree, read_kept(args.keep))
    for path, line, name in listed:
        print(f"{path}:{line}: {name} is used by no product code: delete it, or keep it in "
              "kept.txt with the reason")
    for name in stale:
        print(f"kept.txt: {name} is no longer an unused definition: drop it from the list")
    return 1 if listed or stale else 0


if __name__ == "__main__":
    sys.exit(main())
