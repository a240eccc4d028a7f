#!/usr/bin/env python3
"""Checks the naming rule of our C++: functions and methods are lowerCamel. A PascalCase one is
allowed only when kept_names.txt lists it (names the formats and peers fix, each with its reason).

    check_names.py [TREE] [--keep FILE]

Exits 1 naming each PascalCase function that TREE declares and the list does not keep, and each
listed name that TREE no longer declares. Constructors (names that are types in the tree), Qt's
classes and macros are not functions here. Build folders and foreign code are skipped.
"""

import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SKIPPED_DIRS = {".git", "third_party", "thirdparty", "3rdparty", "external", "vendor"}

_TOKEN = re.compile(r"""
    (?P<newline>\n)
  | (?P<space>(?:[ \t\r\f\v]|\\\r?\n)+)
  | (?P<comment>//(?:\\\r?\n|[^\n])*|/\*.*?(?:\*/|\Z))
  | (?P<string>(?:u8|[uUL])?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"
               |(?:u8|[uUL])?"(?:\\.|[^"\\\n])*"?
               |(?:u8|[uUL])?'(?:\\.|[^'\\\n])*'?)
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<number>\.?\d(?:[eEpP][+-]|['\w.])*)
  | (?P<punct>::|->\*?|\.\.\.|<=>|<<=|>>=|[-+*/%&|^!=<>]=|&&|\|\||<<|>>|\+\+|--|\[\[|\]\]|\#\#|.)
""", re.S | re.X)

# Words that show a name before "(" is called or constructed, not declared.
REJECT_BEFORE = {
    "return", "new", "delete", "throw", "case", "goto", "else", "do", "co_return", "co_yield",
    "co_await", "sizeof", "alignof", "decltype", "typeid", "noexcept", "operator", "not", "and",
    "or", "if", "while", "for", "switch", "using", "typedef", "default", "requires",
}
SPECIFIERS = {
    "static", "inline", "virtual", "explicit", "constexpr", "consteval", "friend", "extern",
    "template", "typename", "class", "struct", "Q_INVOKABLE", "Q_SLOT", "Q_SIGNAL",
}
PREFIX_PUNCT = {"::", "*", "&", "&&", "<", ">", ">>", ",", "[[", "]]"}
ACCESS = {"public", "private", "protected", "signals", "slots", "Q_SIGNALS", "Q_SLOTS"}


def tokens(text):
    """(kind, text) of the code outside comments, literals and preprocessor lines, and the names
    the preprocessor lines #define."""
    code, macros, directive = [], set(), None
    for m in _TOKEN.finditer(text):
        kind, tok = m.lastgroup, m.group(m.lastgroup)
        if kind == "newline":
            directive = None
        elif kind in ("space", "comment", "string"):
            continue
        elif directive is not None:
            directive.append(tok)
            if directive[:1] == ["define"] and len(directive) == 2:
                macros.add(tok)
        elif tok == "#":
            directive = []
        else:
            code.append((kind, tok))
    return code, macros


def types_declared(code):
    """Names of classes, structs, enums and their enumerators, namespaces, concepts, aliases and
    template parameters."""
    found = set()
    for i, (kind, tok) in enumerate(code):
        if tok in ("class", "struct", "union", "namespace", "concept", "typename", "enum"):
            j = i + 1
            if tok == "enum" and j < len(code) and code[j][1] in ("class", "struct"):
                j += 1
            while j < len(code) and code[j][1] == "[[":
                while j < len(code) and code[j][1] != "]]":
                    j += 1
                j += 1
            if j < len(code) and code[j][0] == "ident":
                found.add(code[j][1])
            if tok == "enum":
                found |= enumerators(code, j)
        elif tok == "using" and i + 2 < len(code) and code[i + 2][1] == "=":
            found.add(code[i + 1][1])
        elif tok == "typedef":
            j, depth, last = i + 1, 0, None
            while j < len(code) and not (code[j][1] == ";" and depth == 0):
                if code[j][1] in ("(", "{"):
                    depth += 1
                elif code[j][1] in (")", "}"):
                    depth -= 1
                elif code[j][0] == "ident":
                    last = code[j][1]
                j += 1
            if last:
                found.add(last)
    return found


def enumerators(code, j):
    while j < len(code) and code[j][1] not in ("{", ";"):
        j += 1
    names, depth, expect = set(), 0, True
    for kind, tok in code[j + 1:] if j < len(code) and code[j][1] == "{" else []:
        if tok in ("(", "{", "["):
            depth += 1
        elif tok in (")", "]"):
            depth -= 1
        elif tok == "}":
            if depth == 0:
                break
            depth -= 1
        elif tok == "," and depth == 0:
            expect = True
        elif expect and kind == "ident":
            names.add(tok)
            expect = False
    return names


def pascal_case(name):
    return re.fullmatch(r"[A-Z][A-Za-z0-9]*", name) is not None and name.upper() != name


def is_declaration(code, k):
    """Whether the name at code[k], followed by "(", is declared or defined there: a type (or
    specifiers) before it, not a call, a member access or an expression. code[i] begins with
    (kind, text)."""
    j = k - 1
    while j >= 1 and code[j][1] == "::" and code[j - 1][0] == "ident":
        j -= 2
    if j >= 0 and code[j][1] in ("~", ".", "->", "::"):
        return False
    has_type = False
    while j >= 0:
        kind_j, tok_j = code[j][0], code[j][1]
        if tok_j in (";", "{", "}") or (tok_j == ":" and j >= 1 and code[j - 1][1] in ACCESS):
            break
        if kind_j == "ident":
            if tok_j in REJECT_BEFORE:
                return False
            has_type = has_type or tok_j not in SPECIFIERS
        elif kind_j != "number" and tok_j not in PREFIX_PUNCT:
            return False
        j -= 1
    return has_type


def functions_declared(code):
    """PascalCase names declared or defined with a parameter list."""
    for k, (kind, tok) in enumerate(code):
        if kind != "ident" or not pascal_case(tok) or k + 1 >= len(code) or code[k + 1][1] != "(":
            continue
        if is_declaration(code, k):
            yield tok


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIPPED_DIRS and not d.startswith("build"))
        for name in sorted(filenames):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(dirpath, name)


def read_kept(path):
    kept = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            name = line.partition("#")[0].strip()
            if name:
                kept.add(name)
    return kept


def check(root, kept):
    """(declared names the rule refuses: name -> first file, kept names nobody declares)."""
    types, macros, declared = set(), set(), {}
    for path in source_files(root):
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            code, file_macros = tokens(f.read())
        types |= types_declared(code)
        macros |= file_macros
        for name in functions_declared(code):
            declared.setdefault(name, os.path.relpath(path, root))
    refused = {name: path for name, path in declared.items()
               if name not in kept and name not in types and name not in macros
               and not re.match(r"Q[A-Z]", name)}
    return refused, sorted(kept - set(declared))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("tree", nargs="?", default=os.path.join(HERE, "..", ".."))
    ap.add_argument("--keep", default=os.path.join(HERE, "kept_names.txt"))
    args = ap.parse_args()
    refused, stale = check(args.tree, read_kept(args.keep))
    for name, path in sorted(refused.items()):
        print(f"{path}: {name}: our functions are lowerCamel (kept_names.txt lists the fixed ones)")
    for name in stale:
        print(f"kept_names.txt: {name} is declared nowhere: drop it from the list")
    return 1 if refused or stale else 0


if __name__ == "__main__":
    sys.exit(main())
