#!/usr/bin/env python3
"""Lists the PascalCase function names our tree declares and splits them into names fixed by the
formats and peers (kept as they are) and our own names (renamed to lowerCamel).

    list_names.py TREE [--fixed-docs DOC.md ...] [--keep kept_names.txt]
                       [--external-headers DIR ...] [--map rename_map.txt] [--write-kept FILE]

A name is kept when
  - it appears in a backtick span of one of the --fixed-docs documents (names the formats and peers
    fix; read once when the kept list is made, never by the apply step),
  - it is listed in --keep (one name a line, '#' starts a comment: names reviewed by hand, and the
    names a previous run took from the documents),
  - or it overrides or shares a name with an external interface we build on (test framework hooks,
    fuzzer entry points).
Names that are also types, enumerators, namespaces or macros in the tree are never renamed.
The report on stdout lists what needs a look by hand: uses that are not calls, names an external
header also declares, and new names that are already in use.
"""

import argparse
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cxx_tokens as ct  # noqa: E402
import naming_tree  # noqa: E402

# Names external interfaces fix: overridden virtuals and entry points called from outside.
EXTERNAL_HOOKS = {
    "SetUp", "TearDown", "SetUpTestSuite", "TearDownTestSuite", "SetUpTestCase",
    "TearDownTestCase", "TestBody", "OnTestStart", "OnTestEnd", "OnTestProgramStart",
    "OnTestProgramEnd", "OnTestIterationStart", "OnTestIterationEnd", "OnTestPartResult",
    "OnTestSuiteStart", "OnTestSuiteEnd", "OnEnvironmentsSetUpStart", "OnEnvironmentsSetUpEnd",
    "OnEnvironmentsTearDownStart", "OnEnvironmentsTearDownEnd", "PrintTo",
    "LLVMFuzzerTestOneInput", "LLVMFuzzerInitialize", "LLVMFuzzerCustomMutator",
    "LLVMFuzzerCustomCrossOver",
}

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
CXX_KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class",
    "concept", "const", "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await",
    "co_return", "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else",
    "enum", "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline",
    "int", "long", "mutable", "namespace", "new", "noexcept", "not", "nullptr", "operator", "or",
    "private", "protected", "public", "register", "reinterpret_cast", "requires", "return", "short",
    "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template",
    "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename", "union",
    "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor",
}
TYPE_KEYWORDS = {"class", "struct", "union", "namespace", "concept"}


def split_code(tokens):
    """Code tokens (no spaces or comments) and the macro names the preprocessor lines define.
    Directive lines are returned apart so declarations are not looked for in them."""
    code, directive_lines, macros = [], [], set()
    line = None
    for t in tokens:
        if t.kind == ct.DIRECTIVE:
            line = []
            directive_lines.append(line)
            continue
        if line is not None and t.kind == ct.SPACE and "\n" in re.sub(r"\\\r?\n", "", t.text):
            line = None
            continue
        if t.kind in (ct.SPACE, ct.COMMENT):
            continue
        if line is not None:
            line.append(t)
        else:
            code.append(t)
    for line in directive_lines:
        if len(line) >= 2 and line[0].text == "define" and line[1].kind == ct.IDENT:
            macros.add(line[1].text)
    return code, directive_lines, macros


def declared_types(code):
    """Names of classes, structs, enums, namespaces, aliases, template parameters and enumerators."""
    types = set()
    n = len(code)
    for i, t in enumerate(code):
        if t.kind != ct.IDENT:
            continue
        if t.text in TYPE_KEYWORDS or t.text == "typename":
            j = i + 1
            # Skip attributes and alignas(...) between the keyword and the name.
            while j < n and code[j].text in ("[[",):
                while j < n and code[j].text != "]]":
                    j += 1
                j += 1
            if j < n and code[j].kind == ct.IDENT:
                types.add(code[j].text)
        elif t.text == "enum":
            j = i + 1
            if j < n and code[j].text in ("class", "struct"):
                j += 1
            if j < n and code[j].kind == ct.IDENT:
                types.add(code[j].text)
            while j < n and code[j].text not in ("{", ";"):
                j += 1
            if j < n and code[j].text == "{":
                depth, expect_name = 0, True
                j += 1
                while j < n:
                    x = code[j].text
                    if x in ("(", "{", "["):
                        depth += 1
                    elif x in (")", "]"):
                        depth -= 1
                    elif x == "}":
                        if depth == 0:
                            break
                        depth -= 1
                    elif x == "," and depth == 0:
                        expect_name = True
                    elif expect_name and code[j].kind == ct.IDENT:
                        types.add(x)
                        expect_name = False
                    j += 1
        elif t.text == "using" and i + 2 < n and code[i + 1].kind == ct.IDENT \
                and code[i + 2].text == "=":
            types.add(code[i + 1].text)
        elif t.text == "typedef":
            j = i + 1
            depth = 0
            last = None
            while j < n and not (code[j].text == ";" and depth == 0):
                if code[j].text in ("(", "{"):
                    depth += 1
                elif code[j].text in (")", "}"):
                    depth -= 1
                if code[j].kind == ct.IDENT:
                    last = code[j].text
                j += 1
            if last:
                types.add(last)
    return types


def declared_names(code, followers=("(",), pascal_only=True):
    """(name, qualifier) for every declaration or definition of a name followed by one of
    followers: "(" finds functions, "=", ";", "{", "[" find variables, constants and fields."""
    found = []
    for k, t in enumerate(code):
        if t.kind != ct.IDENT or (pascal_only and not ct.is_pascal_case(t.text)):
            continue
        if k + 1 >= len(code) or code[k + 1].text not in followers:
            continue
        j = k - 1
        qualifier = None
        while j >= 1 and code[j].text == "::" and code[j - 1].kind == ct.IDENT:
            qualifier = code[j - 1].text if qualifier is None else qualifier
            j -= 2
        if j >= 0 and code[j].text in ("~", ".", "->", "::"):
            continue
        has_type = False
        ok = True
        while j >= 0:
            x = code[j]
            if x.text in (";", "{", "}"):
                break
            if x.text == ":" and j >= 1 and code[j - 1].text in ACCESS:
                break
            if x.kind == ct.IDENT:
                if x.text in REJECT_BEFORE:
                    ok = False
                    break
                if x.text not in SPECIFIERS:
                    has_type = True
            elif x.kind == ct.NUMBER:
                pass
            elif x.text not in PREFIX_PUNCT:
                ok = False
                break
            j -= 1
        if ok and has_type:
            found.append((t.text, qualifier))
    return found


TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "TYPED_TEST_SUITE",
               "TYPED_TEST_SUITE_P", "INSTANTIATE_TEST_SUITE_P", "INSTANTIATE_TYPED_TEST_SUITE_P",
               "REGISTER_TYPED_TEST_SUITE_P", "FRIEND_TEST", "GTEST_ALLOW_UNINSTANTIATED_"
               "PARAMETERIZED_TEST"}


def test_name_positions(seq):
    """Indexes of the suite and test names in test macros: they name tests, not functions."""
    skip = set()
    for k, t in enumerate(seq):
        if t.kind == ct.IDENT and t.text in TEST_MACROS and k + 1 < len(seq) \
                and seq[k + 1].text == "(":
            j, args = k + 2, 0
            while j < len(seq) and args < 2 and seq[j].text not in (")",):
                if seq[j].text == ",":
                    args += 1
                elif seq[j].kind == ct.IDENT:
                    skip.add(j)
                j += 1
    return skip


def odd_uses(code, directive_lines, names):
    """name -> uses that are neither calls nor references to the function (&F, X::F, using X::F)."""
    odd = collections.defaultdict(list)
    seqs = [code] + directive_lines
    for seq in seqs:
        skip = test_name_positions(seq)
        for k, t in enumerate(seq):
            if t.kind != ct.IDENT or t.text not in names or k in skip:
                continue
            name = t.text
            nxt = seq[k + 1].text if k + 1 < len(seq) else ""
            prev = seq[k - 1].text if k > 0 else ""
            if nxt in ("(",):
                continue
            if prev in ("&", "::") and nxt in (")", ",", ";", ">", "}"):
                continue
            if prev == "::" and k >= 3 and seq[k - 3].text == "using":
                continue
            odd[name].append(t)
    return odd


def fixed_by_docs(paths):
    names = set()
    for p in paths:
        text = naming_tree.read_text(p)
        for span in re.findall(r"`([^`\n]+)`", text):
            names.update(re.findall(r"[A-Za-z_][A-Za-z_0-9]*", span))
    return names


def read_keep(path):
    names = {}
    if not path or not os.path.exists(path):
        return names
    for line in naming_tree.read_text(path).splitlines():
        body, _, reason = line.partition("#")
        body = body.strip()
        if body:
            names[body] = reason.strip()
    return names


def external_function_names(dirs, wanted):
    """Which of the wanted names an external header declares or calls as a function."""
    found = collections.defaultdict(set)
    if not dirs:
        return found
    pattern = re.compile(r"\b([A-Z][A-Za-z0-9_]*)\s*\(")
    for d in dirs:
        for dirpath, _dirnames, filenames in os.walk(d):
            for f in filenames:
                p = os.path.join(dirpath, f)
                try:
                    text = naming_tree.read_text(p)
                except (OSError, UnicodeError):
                    continue
                for m in pattern.finditer(text):
                    if m.group(1) in wanted:
                        found[m.group(1)].add(d)
    return found


def line_of(path_text, pos):
    return path_text.count("\n", 0, pos) + 1


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("tree")
    ap.add_argument("--fixed-docs", nargs="*", default=[],
                    help="documents whose backtick spans name fixed names")
    ap.add_argument("--keep", help="names kept by hand review, one a line")
    ap.add_argument("--external-headers", nargs="*", default=[],
                    help="header folders of the libraries we build on")
    ap.add_argument("--map", help="write the rename map here")
    ap.add_argument("--write-kept", help="write the kept names found in the tree here")
    args = ap.parse_args()

    files = naming_tree.source_files(args.tree)
    parsed = {}
    types, macros = set(), set()
    declared = collections.defaultdict(set)
    variables = collections.defaultdict(set)
    lower_functions = collections.defaultdict(set)
    all_idents = collections.Counter()
    for p in files:
        text = naming_tree.read_text(p)
        code, directive_lines, file_macros = split_code(ct.tokenize(text))
        parsed[p] = (text, code, directive_lines)
        macros |= file_macros
        types |= declared_types(code)
        rel = os.path.relpath(p, args.tree)
        for name, _qualifier in declared_names(code):
            declared[name].add(rel)
        for name, _qualifier in declared_names(code, ("=", ";", "{", "[")):
            variables[name].add(rel)
        for name, _qualifier in declared_names(code, pascal_only=False):
            if not ct.is_pascal_case(name):
                lower_functions[name].add(rel)
        for t in code:
            if t.kind == ct.IDENT:
                all_idents[t.text] += 1
        for line in directive_lines:
            for t in line:
                if t.kind == ct.IDENT:
                    all_idents[t.text] += 1

    docs = fixed_by_docs(args.fixed_docs)
    hand = read_keep(args.keep)

    kept = {}
    renamed = {}
    for name in sorted(declared):
        if name in types or name in macros or re.match(r"Q[A-Z]", name):
            continue
        if name in hand:
            kept[name] = hand[name] or "kept by review"
        elif name in docs:
            kept[name] = "fixed by the formats and peers"
        elif name in EXTERNAL_HOOKS:
            kept[name] = "external interface"
        elif name.endswith("W") and (name[:-1] in hand or name[:-1] in docs):
            kept[name] = "wide variant of a fixed name"
        elif ct.lower_camel(name) in CXX_KEYWORDS:
            kept[name] = "its lowerCamel form is a keyword"
        elif name in variables:
            kept[name] = "also names a constant or field: " + ", ".join(sorted(variables[name]))
        else:
            renamed[name] = ct.lower_camel(name)

    report = []
    odd = collections.defaultdict(list)
    for p, (text, code, directive_lines) in parsed.items():
        for name, toks in odd_uses(code, directive_lines, set(renamed)).items():
            odd[name] += [f"{os.path.relpath(p, args.tree)}:{line_of(text, t.start)}" for t in toks]
    external = external_function_names(args.external_headers, set(renamed))
    for name in sorted(renamed):
        new = renamed[name]
        notes = []
        if name in external:
            notes.append("an external header has it too: " + ", ".join(sorted(external[name])))
        if new in lower_functions:
            notes.append(f"'{new}' is already a function in " + ", ".join(sorted(lower_functions[new])))
        elif all_idents[new]:
            notes.append(f"'{new}' is already used {all_idents[new]} times")
        odd_places = odd.get(name, [])
        if odd_places:
            notes.append("not a call at " + ", ".join(odd_places[:6])
                         + (" ..." if len(odd_places) > 6 else ""))
        if notes:
            report.append(f"{name} -> {new}: " + "; ".join(notes))

    print(f"# {len(renamed)} names renamed, {len(kept)} kept")
    print("## to look at")
    for line in report:
        print(line)
    print("## kept")
    for name in sorted(kept):
        print(f"{name}  # {kept[name]}")

    if args.map:
        with open(args.map, "w", encoding="utf-8") as f:
            f.write("# Our own function names: old (PascalCase) new (lowerCamel), one pair a line.\n")
            f.write("# Made by list_names.py, reviewed by hand; applied by apply_renames.py.\n")
            for name in sorted(renamed):
                f.write(f"{name} {renamed[name]}\n")
    if args.write_kept:
        with open(args.write_kept, "w", encoding="utf-8") as f:
            f.write("# PascalCase function names that stay as they are, with the reason.\n")
            f.write("# Read by list_names.py --keep; names not found in the tree are dropped.\n")
            for name in sorted(kept):
                f.write(f"{name}  # {kept[name]}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
