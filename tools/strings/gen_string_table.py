#!/usr/bin/env python3
"""Compiles a string table file into C++: named ids and the table itself.

A table file holds one string a line: "id<TAB>Name<TAB>text" (the name may be left out:
"id<TAB>text"), "#" starts a comment line and "\\n" in a text is a line break. The output is a
header with one `constexpr int Name = id;` per named string in the namespace given and `str(id)`,
and a source with the texts compiled in, so that code without Qt (loaders, console tools) has them
without a registered table. A text is at most 255 characters, as LoadStringFrom gives it.

Usage: gen_string_table.py TABLE NAMESPACE HEADER SOURCE INCLUDE
(INCLUDE is how the source includes the header.)
"""

import re
import sys

MAX_CHARS = 255  # what LoadStringFrom gives; the compiled table gives texts whole
NAME = re.compile(r'[A-Za-z_][A-Za-z0-9_]*$')


class TableError(Exception):
    pass


def parse(lines, origin='table'):
    """The entries (id, name or None, text) of a table's lines; raises TableError on a fault."""
    entries = []
    ids = {}
    names = {}
    for number, line in enumerate(lines, 1):
        line = line.rstrip('\r\n')
        if not line or line.startswith('#'):
            continue
        where = f'{origin}:{number}'
        head, sep, rest = line.partition('\t')
        if not sep or not re.fullmatch(r'[0-9]+', head):
            raise TableError(f'{where}: expected "id<TAB>[Name<TAB>]text"')
        ident = int(head)
        name = None
        field, sep, text = rest.partition('\t')
        if sep:
            if not NAME.match(field):
                raise TableError(f'{where}: "{field}" is not a name')
            name = field
        else:
            text = rest
        if ident in ids:
            raise TableError(f'{where}: id {ident} is already on line {ids[ident]}')
        ids[ident] = number
        if name is not None:
            if name in names:
                raise TableError(f'{where}: name {name} is already on line {names[name]}')
            names[name] = number
        text = text.replace('\\n', '\n')
        if len(text) > MAX_CHARS:
            raise TableError(f'{where}: longer than {MAX_CHARS} characters (a text is cut there)')
        entries.append((ident, name, text))
    return entries


def c_literal(text):
    out = []
    for ch in text:
        if ch == '\\':
            out.append('\\\\')
        elif ch == '"':
            out.append('\\"')
        elif ch == '\n':
            out.append('\\n')
        elif ch == '\t':
            out.append('\\t')
        else:
            out.append(ch)
    return '"' + ''.join(out) + '"'


def header(entries, namespace, origin):
    lines = ['#pragma once',
             f'// Generated from {origin} by tools/strings/gen_string_table.py: edit the table.',
             '', '#include "library/strings/string_table.h"', '', '#include <cstddef>', '', f'namespace kx::{namespace} {{', '']
    for ident, name, _ in entries:
        if name is not None:
            lines.append(f'constexpr int {name} = {ident};')
    lines += ['', '// The whole table, compiled in.',
              'const StringEntry *table(std::size_t &count);',
              '// The text of `id` (static storage); "" when the table has none.',
              'const char *str(int id);', '', f'}} // namespace kx::{namespace}', '']
    return '\n'.join(lines)


def source(entries, namespace, include, origin):
    lines = [f'// Generated from {origin} by tools/strings/gen_string_table.py: edit the table.',
             f'#include "{include}"', '', f'namespace kx::{namespace} {{', '']
    if not entries:
        lines += ['const StringEntry *table(std::size_t &count)', '{', '    count = 0;',
                  '    return nullptr;', '}', '', 'const char *str(int)', '{', '    return "";',
                  '}', '', f'}} // namespace kx::{namespace}', '']
        return '\n'.join(lines)
    lines += ['namespace {', '', 'const StringEntry kEntries[] = {']
    for ident, _, text in entries:
        lines.append(f'    {{{ident}, {c_literal(text)}}},')
    lines += ['};', '', '} // namespace', '',
              'const StringEntry *table(std::size_t &count)', '{',
              '    count = sizeof kEntries / sizeof kEntries[0];', '    return kEntries;', '}', '',
              'const char *str(int id)', '{', '    for (const StringEntry &e : kEntries) {',
              '        if (e.id == id)', '            return e.text;', '    }', '    return "";', '}',
              '', f'}} // namespace kx::{namespace}', '']
    return '\n'.join(lines)


def write_if_changed(path, text):
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text)


def main(argv):
    if len(argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    table, namespace, header_path, source_path, include = argv[1:]
    with open(table, encoding='utf-8') as f:
        try:
            entries = parse(f, table)
        except TableError as e:
            print(f'error: {e}', file=sys.stderr)
            return 1
    origin = include.rsplit('/', 1)[0] + '/' + table.rsplit('/', 1)[-1]
    write_if_changed(header_path, header(entries, namespace, origin))
    write_if_changed(source_path, source(entries, namespace, include, origin))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
