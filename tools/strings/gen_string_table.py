#!/usr/bin/env python3
"""Compiles a string table file into C++: named ids and the table itself.

A table file holds one string a line: "id<TAB>Name<TAB>text" (the name may be left out:
"id<TAB>text"), "#" starts a comment line and "\\n" in a text is a line break. The output is a
header with the table's own id type, `enum class Id : int { Name = id, ... }` (one per named
string), each name also as a constant of the namespace given (`xxstr::Name`), the lookup `str(Id)`
and `textFormat(Id)`, the printf conversions of a text for the checked formatting
(library/strings/text_format.h), and a source with the texts compiled in, so that code without Qt (loaders, console tools) has them without a registered table. A text is
at most 255 characters, as LoadStringFrom gives it.

Usage: gen_string_table.py TABLE NAMESPACE HEADER SOURCE INCLUDE
(INCLUDE is how the source includes the header.)
"""

import re
import sys

MAX_CHARS = 255  # what LoadStringFrom gives; the compiled table gives texts whole
NAME = re.compile(r'[A-Za-z_][A-Za-z0-9_]*$')


class TableError(Exception):
    pass


# One printf directive: flags, width, precision, length, conversion.
DIRECTIVE = re.compile(r'%([-+ #0]*)(\*|[0-9]+)?(?:\.(\*|[0-9]*))?(hh|h|ll|l|L|z|t|j|q)?(.?)', re.S)
INTEGER = 'diouxXc'
FLOATING = 'eEfFgGaA'


def printf_kinds(text):
    """The argument kinds a printf-form text takes, one letter each: 'i' int (or smaller, or
    unsigned), 'l' long, 'L' long long, 'z' size_t, 'f' double, 'F' long double, 's' a C string,
    'p' a pointer; "" when the text has no directive, "?" when printf cannot take it (a "%1"
    mark, "%n", a positional or unknown directive)."""
    kinds = []
    for m in DIRECTIVE.finditer(text):
        _flags, width, precision, length, conv = m.groups()
        if conv == '%' and not (m.group(1) or width or precision is not None or length):
            continue
        for star in (width, precision):
            if star == '*':
                kinds.append('i')
        length = length or ''
        if not conv:
            return '?'
        if conv in INTEGER:
            kind = {'': 'i', 'hh': 'i', 'h': 'i', 'l': 'l', 'll': 'L', 'q': 'L', 'z': 'z',
                    't': 'z', 'j': 'l'}.get(length)
        elif conv in FLOATING:
            kind = {'': 'f', 'l': 'f', 'L': 'F'}.get(length)
        elif conv == 's':
            kind = 's' if not length else None
        elif conv == 'p':
            kind = 'p' if not length else None
        else:
            kind = None
        if kind is None:
            return '?'
        kinds.append(kind)
    return ''.join(kinds)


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
    named = [(ident, name, text) for ident, name, text in entries if name is not None]
    lines = ['#pragma once',
             f'// Generated from {origin} by tools/strings/gen_string_table.py: edit the table.',
             '', '#include "library/strings/string_table.h"', '', '#include <cstddef>', '',
             f'namespace kx::{namespace} {{', '',
             '// The texts of this table by name. A scoped type: an id never becomes an int unasked',
             '// and an int never becomes an id, so a number or arithmetic does not compile where a',
             '// text is looked up (kx::textAt, kx::numberedText say so where data numbers a text).',
             'enum class Id : int {']
    for ident, name, _ in named:
        lines.append(f'    {name} = {ident},')
    lines += ['};', '', '// Each name also in the namespace, as `xxstr::Name`.']
    for _, name, _ in named:
        lines.append(f'inline constexpr Id {name} = Id::{name};')
    lines += ['', '// The whole table, compiled in.',
              'const StringEntry *table(std::size_t &count);',
              '// The text of `id` (static storage); "" when the table has none.',
              'const char *str(Id id);', '',
              '// The printf conversions of the text of `id` (tools/strings/gen_string_table.py,',
              '// printf_kinds): what the checked formatting compares its arguments with.',
              'constexpr const char *textFormat(Id id)', '{']
    formats = [(name, printf_kinds(text)) for _, name, text in named]
    formats = [(name, kinds) for name, kinds in formats if kinds]
    if formats:
        lines += ['    switch (id) {']
        for name, kinds in formats:
            lines += [f'    case Id::{name}:', f'        return "{kinds}";']
        lines += ['    default:', '        return "";', '    }']
    else:
        lines += ['    static_cast<void>(id);', '    return "";']
    lines += ['}', '', f'}} // namespace kx::{namespace}', '']
    return '\n'.join(lines)


def source(entries, namespace, include, origin):
    lines = [f'// Generated from {origin} by tools/strings/gen_string_table.py: edit the table.',
             f'#include "{include}"', '', f'namespace kx::{namespace} {{', '']
    if not entries:
        lines += ['const StringEntry *table(std::size_t &count)', '{', '    count = 0;',
                  '    return nullptr;', '}', '', 'const char *str(Id)', '{', '    return "";',
                  '}', '']
    else:
        lines += ['namespace {', '', 'const StringEntry kEntries[] = {']
        for ident, _, text in entries:
            lines.append(f'    {{{ident}, {c_literal(text)}}},')
        lines += ['};', '', '} // namespace', '',
                  'const StringEntry *table(std::size_t &count)', '{',
                  '    count = sizeof kEntries / sizeof kEntries[0];', '    return kEntries;', '}', '',
                  'const char *str(Id id)', '{', '    for (const StringEntry &e : kEntries) {',
                  '        if (e.id == static_cast<int>(id))', '            return e.text;', '    }',
                  '    return "";', '}', '']
    lines += [f'}} // namespace kx::{namespace}', '']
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
