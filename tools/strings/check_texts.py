#!/usr/bin/env python3
"""Fails when product code writes a user-visible text as a literal instead of taking it from a
string table (a string literal with a non-ASCII character), or names a text by a bare number in a
string call instead of its generated name, in a .cpp or .h file outside tests, testing/ folders,
fuzz targets, acceptance scripts and tools. Comments and character literals do not count.

With --calls it also fails on a text reached any other way than by its typed name through the one
lookup (`kx::text`, `kx::ui::text`, library/strings/string_table.h): an old lookup by number
(`LoadStringFrom`), a table's generated C string `NS::str()`, a private `S()`/`u()` helper, a
std::string lookup (`kx::text`, `kx::formatText`) in window code (a ui/ folder), which takes its
texts as QStrings through kx::ui (library/ui/ui_text.h) or hands a headless interface the id, and on
a printf-form table text (one with a printf directive) named anywhere but as the first argument of
`formatText` (or the drawing's `formatValues`), whose arguments the compiler checks against the
text, or left without a name; and on a number that names no text of its table: a numbered lookup
of a constant (`numberedText(1234)`), a constant step through a numbered run
(`textAt(xxstr::First, 3)`), or a local int alias of a text (an int constant in a namespace of
texts: `msg`, `text`, `prompt` or one ending so) whose number the area's table lacks.
Usage: check_texts.py [--calls] [TREE]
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
# The lookups of old, by number; the string library itself keeps them for its registry.
OLD_CALLS = [
    (re.compile(r'\b(LoadStringFrom|LoadStringTo)\s*\('), 'a lookup by number'),
    (re.compile(r'(?<![\w.>:])(?:kx\s*::\s*)?[a-z]+str\s*::\s*str\s*\('),
     "a table's C string: kx::text or kx::ui::text"),
    (re.compile(r'\bQString\s+(S|u)\s*\(\s*(int|const\s+char)\b'), 'a private lookup helper'),
]
OLD_CALLS_ALLOWED = ('library/strings/',)
# Window code's one lookup is kx::ui's (library/ui/ui_text.h).
WINDOW_CALLS = [
    (re.compile(r'(?<![\w:])(?:::\s*)?kx\s*::\s*(?:text|formatText)\s*\('),
     'window code takes table texts through kx::ui'),
]
# The calls whose first argument, a printf-form text, the compiler checks against the others:
# `formatText`, and the drawing's locale-free `formatValues` (pre/geometry_editor/draw_figures.h).
CHECKED_CALLS = r'(?:formatText|formatValues)'
TABLE_CALL = re.compile(r'kx_string_table\s*\(([^)]*)\)')
ALIAS = re.compile(r'\bnamespace\s+(\w+)\s*=\s*(?:kx::)?(\w+)\s*;')
# A numbered lookup of a constant; the library's table when the call names its module.
NUMBERED = re.compile(r'\b(?:numberedText|LoadStringFrom)\s*\(\s*(-?[0-9]+)\s*'
                      r'(?:,\s*(?:kx::)?(LibraryModule|GetResourceModule\s*\(\s*\)))?')
# A constant step through a numbered run of texts.
TEXT_AT = re.compile(r'\btextAt\s*\(\s*(?:kx::)?(\w+)::(\w+)\s*,\s*(-?\s*[0-9]+)\s*\)')
# A namespace of text aliases, and an int constant in it.
TEXT_SPACE = re.compile(r'\bnamespace\s+(msg|text|prompt|\w+_(?:msg|text|prompt))\s*\{(.*?)\}', re.S)
INT_ALIAS = re.compile(r'\bconstexpr\s+int\s+(\w+)\s*=\s*([0-9]+)\s*;')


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


def code_of(text):
    """The text with comments and literals blanked, lines kept."""
    return TOKENS.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)) if m.group(1) or m.group(2)
                      else m.group(0), text)


def old_calls(text, patterns=OLD_CALLS):
    """(line, what) of each lookup of old (or of `patterns`) in a file's text."""
    code = code_of(text)
    for pattern, what in patterns:
        for m in pattern.finditer(code):
            yield code.count('\n', 0, m.start()) + 1, f'{m.group(0).strip()} ({what})'


def string_tables(root):
    """(namespace, table path) of every kx_string_table call of the tree's CMake files."""
    found = []
    for folder, dirs, names in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in ('.git', 'build'))
        if 'CMakeLists.txt' not in names:
            continue
        with open(os.path.join(folder, 'CMakeLists.txt'), encoding='utf-8') as f:
            for m in TABLE_CALL.finditer(f.read()):
                words = m.group(1).split()
                args = dict(zip(words[::2], words[1::2]))
                if 'TABLE' in args and 'NAMESPACE' in args:
                    found.append((args['NAMESPACE'],
                                  os.path.normpath(os.path.join(folder, args['TABLE']))))
    return found


def printf_texts(root):
    """{namespace: {name: kinds}} of the named printf-form texts, and (table:line, id) of each
    printf-form text without a name."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import gen_string_table as gen  # the one reading of a table and of printf directives
    named, unnamed = {}, []
    for namespace, table in string_tables(root):
        with open(table, encoding='utf-8') as f:
            lines = f.readlines()
        for ident, name, text in gen.parse(lines, table):
            kinds = gen.printf_kinds(text)
            if not kinds or kinds == '?':
                continue
            if name is None:
                unnamed.append((os.path.relpath(table, root), ident))
            else:
                named.setdefault(namespace, {})[name] = kinds
    return named, unnamed


def table_numbers(root):
    """{namespace: ({number}, {name: number})} of every table, and {area: namespace} of the area
    (top folder) each table belongs to."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import gen_string_table as gen
    numbers, areas = {}, {}
    for namespace, table in string_tables(root):
        with open(table, encoding='utf-8') as f:
            entries = gen.parse(f.readlines(), table)
        numbers[namespace] = ({ident for ident, _, _ in entries},
                              {name: ident for ident, name, _ in entries if name})
        areas[os.path.relpath(table, root).replace(os.sep, '/').split('/')[0]] = namespace
    return numbers, areas


def unknown_ids(rel, text, numbers, areas):
    """(line, what) of each constant number in a file that names no text of its table."""
    code = code_of(text)
    area = areas.get(rel.split('/')[0])
    library = areas.get('library')

    def line(pos):
        return code.count('\n', 0, pos) + 1

    def missing(namespace, number):
        return namespace in numbers and number not in numbers[namespace][0]

    for m in NUMBERED.finditer(code):
        space = library if m.group(2) else area
        if missing(space, int(m.group(1))):
            yield line(m.start()), f'{m.group(0).strip()} (no text {m.group(1)} in {space})'
    for m in TEXT_AT.finditer(code):
        space, name = m.group(1), m.group(2)
        if space in numbers and name in numbers[space][1]:
            number = numbers[space][1][name] + int(m.group(3).replace(' ', ''))
            if missing(space, number):
                yield line(m.start()), f'{m.group(0)} (no text {number} in {space})'
    for block in TEXT_SPACE.finditer(code):
        for m in INT_ALIAS.finditer(block.group(2)):
            if missing(area, int(m.group(2))):
                yield (line(block.start(2) + m.start()),
                       f'{block.group(1)}::{m.group(1)} = {m.group(2)} (no text {m.group(2)} in '
                       f'{area})')


def aliases(text, named):
    """{alias: names} of the namespace aliases of string tables that a file declares."""
    return {m.group(1): named[m.group(2)] for m in ALIAS.finditer(code_of(text))
            if m.group(2) in named}


def unchecked_printf_uses(text, named, shared_aliases=None):
    """(line, use) of each printf-form text named anywhere but as formatText's first argument.
    `shared_aliases`: the table aliases that headers declare for the files that include them."""
    code = code_of(text)
    spaces = dict(named)
    spaces.update(shared_aliases or {})
    spaces.update(aliases(text, named))
    for space, names in spaces.items():
        for m in re.finditer(r'\b' + space + r'::(\w+)\b', code):
            if m.group(1) not in names:
                continue
            before = code[:m.start()]
            if re.search(r'\b' + CHECKED_CALLS + r'\s*\(\s*(?:kx::)?$', before):
                continue
            yield code.count('\n', 0, m.start()) + 1, m.group(0)


def product_files(root):
    for folder, dirs, names in os.walk(root):
        if os.path.relpath(folder, root) == '.':
            dirs[:] = [d for d in dirs if d not in SKIP_TOP]
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/')
            if is_product(rel):
                yield os.path.join(folder, name)


def violations(root, calls=False):
    found = []
    named, shared = {}, {}
    numbers, areas = {}, {}
    if calls:
        named, unnamed = printf_texts(root)
        numbers, areas = table_numbers(root)
        for path in product_files(root):
            with open(path, encoding='utf-8', errors='replace') as f:
                if path.endswith('.h'):
                    shared.update(aliases(f.read(), named))
        found += [f'{table}: id {ident} (a printf-form text without a name)'
                  for table, ident in unnamed]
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
                if not calls:
                    continue
                if not rel.startswith(OLD_CALLS_ALLOWED):
                    for line, what in old_calls(text):
                        found.append(f'{rel}:{line}: {what}')
                if 'ui' in rel.split('/')[:-1]:
                    for line, what in old_calls(text, WINDOW_CALLS):
                        found.append(f'{rel}:{line}: {what}')
                for line, use in unchecked_printf_uses(text, named, shared):
                    found.append(f'{rel}:{line}: {use} (a printf-form text outside formatText)')
                for line, what in unknown_ids(rel, text, numbers, areas):
                    found.append(f'{rel}:{line}: {what}')
    return found


def main(argv):
    args = argv[1:]
    calls = '--calls' in args
    args = [a for a in args if a != '--calls']
    root = args[0] if args else os.path.join(os.path.dirname(__file__), '..', '..')
    found = violations(root, calls)
    for v in found:
        print(v)
    if found:
        print(f'{len(found)} texts written in code or named by number: move them into a string '
              'table and take them by their named ids through kx::text, kx::ui::text or '
              'kx::formatText', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
