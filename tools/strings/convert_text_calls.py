#!/usr/bin/env python3
"""Rewrites the text lookups of old into the one typed lookup (library/strings/string_table.h).

    convert_text_calls.py [--dry-run] [TREE]

Only a lookup whose id is named is moved: a table's name, a choice between two, arithmetic on
one, or a constant that the conversion gives a table's type (rule 6); a lookup of an int variable
or member stays on the old call for a person to type (check_texts.py --calls lists them).
Idempotent: it rewrites only the old forms, so it can run again on a tree into which old calls
have been added since. It changes .cpp and .h files (product code and tests; library/strings, which
keeps the registry by number, is left alone) and, where a text was reached by number only, the
string table file (the entry gets a name). Prints each file changed. Afterwards: clang-format the
files changed (done here when clang-format is found), build, and mend what the compiler refuses
(an id carried in an `int` variable or member: give it the table's `Id` type).

The rules, in order, on code with comments and literals left as they are:
  1. `QString::fromUtf8(NS::str(X))`, `QString(NS::str(X))`,
     `QString::fromStdString(LoadStringFrom(X[, module]))`, `QString::fromStdString(kx::text(X))`
                                                    -> `kx::ui::text(X)`
  2. `QString::asprintf(NS::str(X), args)`, `QString::asprintf(LoadStringFrom(X).c_str(), args)`
                                                    -> `kx::ui::formatText(X, args)`
     `platform::formatC(NS::str(X), args)`, `formatC(LoadStringFrom(X).c_str(), args)`
                                                    -> `kx::formatText(X, args)`
  3. `std::string(NS::str(X))`, `LoadStringFrom(X[, module])` -> `kx::text(X)`
  4. The private helpers: in a file that defines `QString S(int)` or `QString u(const char *)`,
     a lambda `auto S = [](int id) { return LoadStringFrom(id); }`, or says `using kx::ui::S;`,
     `S(X)` -> `kx::ui::text(X)` (the lambda: `kx::text(X)`), `u(NS::str(X))` -> `kx::ui::text(X)`,
     `u(other)` -> `QString::fromUtf8(other)`; the helper (or the using line) goes.
     `ui::S(X)` / `kx::ui::S(X)` anywhere -> `kx::ui::text(X)`.
  5. Arithmetic on an id in a lookup: `kx::text(NS::First - 1 + n)` and the like
                                                    -> `kx::text(kx::textAt(NS::First, -1 + n))`
  6. An id kept in a constant: `constexpr int K = NS::Name;` -> `constexpr NS::Id K = NS::Name;`,
     and `constexpr int K = 1234;` -> `constexpr kx::NS::Id K = kx::NS::Name` with the table's
     name for 1234 (the table of the file's area, or the library's when the old call named its
     module; an entry without a name is given one from K: `kVersionText` -> `VersionText`), for
     each K a typed lookup names: defined in the looking file, else in a file it includes, else
     (when qualified, `msg::K`) in the one file of its area whose namespaces hold K's last
     qualifier; a name found in two such places, or also used otherwise than as a lookup's id
     (a command id that names its window's title too), stays an int with its old calls.
     A variable holding the library's module that no call names any more goes.
  7. Includes: a table's generated ids header where its `Id` type is named,
     "library/ui/ui_text.h" for kx::ui::text and kx::ui::formatText,
     "library/strings/text_format.h" for kx::formatText, "library/strings/string_table.h" for
     kx::text and kx::textAt, each where a file uses it and lacks it.
  8. A table's C string `NS::str(X)` in product code (tests may compare C strings with it):
     `QString::fromUtf8(c ? NS::str(A) : NS::str(B))` -> `kx::ui::text(c ? A : B)`; a variable
     or array of C strings initialised from one, `const char *[const] K[...] = ...NS::str(X)...;`,
     becomes `const std::string K[...]`, as the lookup gives a string; and every other
     `NS::str(X)` -> `kx::text(X)` (a callee that still wants a C string is mended by hand: it
     takes a std::string, or its caller passes `kx::text(X).c_str()` for the call's duration).
"""

import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_texts  # noqa: E402  (the tree's tables and the masking of comments and literals)
import gen_string_table as gen  # noqa: E402

SKIP_TOP = {'.git', 'build', 'acceptance', 'tools', 'third_party'}
LEFT_ALONE = ('library/strings/',)
# The table of each area's own texts: what a lookup by number without a module meant there.
AREA_TABLE = {'pre': 'prestr', 'post': 'poststr', 'model': 'modelstr', 'driver': 'driverstr',
              'library': 'libstr'}
LIBRARY_MODULES = ('LibraryModule', 'kx::LibraryModule', 'GetResourceModule()',
                   'kx::GetResourceModule()')
IDENT = r'[A-Za-z_]\w*'
QUALIFIED = IDENT + r'(?:\s*::\s*' + IDENT + r')*'


class Tables:
    """The tree's tables: names by id and ids by name, per namespace, and where each is kept."""

    def __init__(self, root):
        self.paths = {}
        self.headers = {}  # the generated ids header of each table, as code includes it
        self.by_id = {}
        self.names = {}
        self.changed = set()
        for namespace, path in check_texts.string_tables(root):
            self.paths[namespace] = path
            rel = os.path.relpath(path, root).replace(os.sep, '/')
            self.headers[namespace] = re.sub(r'_strings\.txt$', '_string_ids.h', rel)
            with open(path, encoding='utf-8') as f:
                entries = gen.parse(f.readlines(), path)
            self.by_id[namespace] = {ident: name for ident, name, _ in entries}
            self.names[namespace] = {name for _, name, _ in entries if name}

    def name_for(self, namespace, ident, wanted):
        """The table's name of `ident`, naming the entry `wanted` (made unique) if it has none;
        None when the table has no such id."""
        table = self.by_id.get(namespace, {})
        if ident not in table:
            return None
        if table[ident]:
            return table[ident]
        name = wanted
        while name in self.names[namespace]:
            name += 'Text'
        table[ident] = name
        self.names[namespace].add(name)
        self.changed.add(namespace)
        return name

    def write(self):
        for namespace in sorted(self.changed):
            path = self.paths[namespace]
            with open(path, encoding='utf-8') as f:
                lines = f.readlines()
            out = []
            for line in lines:
                m = re.match(r'([0-9]+)\t([^\t\r\n]*)(\r?\n?)$', line)
                if m and not line.startswith('#'):
                    name = self.by_id[namespace].get(int(m.group(1)))
                    if name:
                        line = f'{m.group(1)}\t{name}\t{m.group(2)}{m.group(3)}'
                out.append(line)
            with open(path, 'w', encoding='utf-8') as f:
                f.writelines(out)
        return [self.paths[n] for n in sorted(self.changed)]


def mask(text):
    """The text with comments and string and character literals blanked, offsets kept."""
    return check_texts.TOKENS.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)


def closing(code, open_at):
    """The offset of the parenthesis closing the one at `open_at` (in masked code)."""
    depth = 0
    for i in range(open_at, len(code)):
        c = code[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
            if depth == 0:
                return i
    return -1


def split_args(code, text, start, end):
    """The top-level arguments between offsets start and end (exclusive), as original text."""
    args, depth, begin = [], 0, start
    for i in range(start, end):
        c = code[i]
        if c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
        elif c == ',' and depth == 0:
            args.append(text[begin:i].strip())
            begin = i + 1
    last = text[begin:end].strip()
    if last or args:
        args.append(last)
    return args


class Call:
    def __init__(self, code, text, m):
        self.start = m.start()
        self.open = m.end() - 1
        self.close = closing(code, self.open)
        self.args = split_args(code, text, self.open + 1, self.close) if self.close > 0 else None


def find_calls(code, text, pattern):
    for m in re.finditer(pattern, code):
        if m.start() > 0 and (code[m.start() - 1].isalnum() or code[m.start() - 1] in '_.>'):
            continue  # part of a longer name, or a member call
        call = Call(code, text, m)
        if call.args is not None:
            yield call


def inner_call(arg, pattern):
    """The argument of a single call `pattern(...)` that is the whole of `arg`, else None."""
    m = re.match(r'\s*(?:' + pattern + r')\s*\(', arg)
    if not m:
        return None
    code = mask(arg)
    close = closing(code, m.end() - 1)
    if close < 0 or code[close + 1:].strip() not in ('', '.c_str()'):
        return None
    return split_args(code, arg, m.end(), close), code[close + 1:].strip()


TABLE_STR = r'(?:kx\s*::\s*)?[a-z]+str\s*::\s*str'
LOAD = r'(?:kx\s*::\s*)?LoadStringFrom'
KX_TEXT = r'kx\s*::\s*text'


def looked_up(arg, spaces):
    """(id, module named) of an old lookup that is the whole argument, else None."""
    for pattern in (TABLE_STR, LOAD, KX_TEXT):
        found = inner_call(arg, pattern)
        if found and found[0]:
            inner, tail = found
            if pattern == TABLE_STR and not re.match(r'\s*(?:kx::)?(' + '|'.join(spaces) + r')::',
                                                     arg):
                return None
            module = inner[1] if len(inner) > 1 else None
            return inner[0], module, tail
    return None


class FileConversion:
    def __init__(self, rel, text, tables, spaces, resolves=None):
        self.rel = rel
        self.text = text
        self.tables = tables
        self.spaces = spaces  # table namespaces and their aliases
        self.library_ids = set()  # constants a call looked up in the library's table
        # Whether a (qualifiers, name) names a constant the conversion gives a table's type.
        self.resolves = resolves or (lambda rel, qualifiers, name: False)

    def named(self, arg):
        """Whether a lookup's argument names its text: a table's name, a choice between two,
        arithmetic on one, or a constant that takes a table's type. Anything else (an int
        variable, a member, a call) is left on the old call for a person to type."""
        arg = arg.strip()
        name = r'(?:kx::)?(?:' + '|'.join(self.spaces) + r')::' + IDENT
        if re.fullmatch(name, arg) or re.fullmatch(name + r'\s*[-+].*', arg, re.S):
            return True
        m = re.fullmatch(r'[^?]+\?\s*(' + QUALIFIED + r')\s*:\s*(' + QUALIFIED + r')', arg, re.S)
        if m:
            return self.named(m.group(1)) and self.named(m.group(2))
        parts = re.split(r'\s*::\s*', arg)
        return all(re.fullmatch(IDENT, p) for p in parts) and self.resolves(self.rel, parts[:-1],
                                                                             parts[-1])

    def replace(self, start, end, new):
        self.text = self.text[:start] + new + self.text[end:]

    def rewrite_once(self):
        """Applies the first rule that matches; False when none does."""
        code = mask(self.text)
        for rule in (self.wrapped, self.formatted, self.helpers, self.plain):
            if rule(code):
                return True
        return False

    def note_module(self, ident, module):
        if module and module.replace(' ', '') in LIBRARY_MODULES:
            self.library_ids.add(ident.strip())

    def wrapped(self, code):
        for call in find_calls(code, self.text, r'QString\s*::\s*from(?:Utf8|StdString)\s*\(|'
                               r'\bQString\s*\('):
            if len(call.args) != 1:
                continue
            found = looked_up(call.args[0], self.spaces)
            if found and found[2] == '' and self.named(found[0]):
                ident, module, _ = found
                self.note_module(ident, module)
                self.replace(call.start, call.close + 1, f'kx::ui::text({ident})')
                return True
        for call in find_calls(code, self.text, r'std\s*::\s*string\s*\('):
            if len(call.args) == 1:
                found = looked_up(call.args[0], self.spaces)
                if found and found[2] == '' and self.named(found[0]):
                    self.note_module(found[0], found[1])
                    self.replace(call.start, call.close + 1, f'kx::text({found[0]})')
                    return True
        return False

    def formatted(self, code):
        for pattern, new in ((r'QString\s*::\s*asprintf\s*\(', 'kx::ui::formatText'),
                             (r'(?:platform\s*::\s*)?formatC\s*\(', 'kx::formatText')):
            for call in find_calls(code, self.text, pattern):
                if not call.args:
                    continue
                found = looked_up(call.args[0], self.spaces)
                if not found or found[2] not in ('', '.c_str()') or not self.named(found[0]):
                    continue
                if found[2] == '' and re.match(r'\s*' + LOAD, call.args[0]):
                    continue  # a std::string is no format: left for the compiler to show
                ident, module, _ = found
                self.note_module(ident, module)
                args = ', '.join([ident] + call.args[1:])
                self.replace(call.start, call.close + 1, f'{new}({args})')
                return True
        return False

    def helpers(self, code):
        s_helper = re.search(r'\bQString\s+S\s*\(\s*int\s+\w+\s*\)\s*\{[^{}]*\}\n?', code)
        s_lambda = re.search(r'\bauto\s+S\s*=\s*\[\]\s*\(\s*int\s+\w+\s*\)\s*\{[^{}]*\}\s*;\n?',
                             code)
        s_using = re.search(r'^[ \t]*using\s+(?:kx\s*::\s*)?ui\s*::\s*S\s*;[ \t]*\n', code, re.M)
        u_helper = re.search(r'\bQString\s+u\s*\(\s*const\s+char\s*\*\s*\w+\s*\)\s*\{[^{}]*\}\n?',
                             code)
        for call in find_calls(code, self.text, r'(?:kx\s*::\s*)?ui\s*::\s*S\s*\('):
            if len(call.args) == 1 and self.named(call.args[0]):
                self.replace(call.start, call.close + 1, f'kx::ui::text({call.args[0]})')
                return True
        if s_helper or s_lambda or s_using:
            lookup = 'kx::text' if s_lambda and not s_helper and not s_using else 'kx::ui::text'
            for call in find_calls(code, self.text, r'\bS\s*\('):
                if len(call.args) != 1 or code[call.start - 2:call.start] == '::':
                    continue
                if s_helper and s_helper.start() <= call.start < s_helper.end():
                    continue
                if s_lambda and s_lambda.start() <= call.start < s_lambda.end():
                    continue
                if not self.named(call.args[0]):
                    continue
                self.replace(call.start, call.close + 1, f'{lookup}({call.args[0]})')
                return True
            # The helper goes once no call is left to it; one by number keeps it.
            gone = s_helper or s_lambda or s_using
            others = [c for c in re.finditer(r'(?<![\w.>:])S\s*\(', code)
                      if not gone.start() <= c.start() < gone.end()]
            if others:
                return False
            self.remove_definition(code, gone)
            return True
        if u_helper:
            for call in find_calls(code, self.text, r'\bu\s*\('):
                if len(call.args) != 1 or u_helper.start() <= call.start < u_helper.end():
                    continue
                found = looked_up(call.args[0], self.spaces)
                if found and found[2] == '' and self.named(found[0]):
                    self.note_module(found[0], found[1])
                    new = f'kx::ui::text({found[0]})'
                else:
                    new = f'QString::fromUtf8({call.args[0]})'
                self.replace(call.start, call.close + 1, new)
                return True
            self.remove_definition(code, u_helper)
            return True
        return False

    def remove_definition(self, code, m):
        """Drops a helper with the comment lines just above it and one blank line."""
        start, end = m.start(), m.end()
        line_start = self.text.rfind('\n', 0, start) + 1
        if not self.text[line_start:start].strip():
            start = line_start
        lines_before = self.text[:start].split('\n')
        while len(lines_before) > 1 and lines_before[-2].strip().startswith('//'):
            lines_before.pop(-2)
        prefix = '\n'.join(lines_before)
        rest = self.text[end:]
        if prefix.endswith('\n\n') and rest.startswith('\n'):
            rest = rest[1:]
        self.text = prefix + rest

    def plain(self, code):
        # A table's str(id) alone stays: it is the C string of a typed id (static storage).
        for call in find_calls(code, self.text, LOAD + r'\s*\('):
            if not call.args or not self.named(call.args[0]):
                continue
            self.note_module(call.args[0], call.args[1] if len(call.args) > 1 else None)
            self.replace(call.start, call.close + 1, f'kx::text({call.args[0]})')
            return True
        return False

    def arithmetic(self):
        code = mask(self.text)
        names = r'(?:kx::)?(?:' + '|'.join(self.spaces) + r')::' + IDENT
        for call in find_calls(code, self.text, r'kx::(?:ui::)?(?:text|formatText)\s*\('):
            if not call.args:
                continue
            m = re.fullmatch(r'(' + names + r')\s*([-+].*)', call.args[0], re.S)
            if not m:
                continue
            offset = m.group(2).strip()
            offset = offset[1:].strip() if offset.startswith('+') else re.sub(r'^-\s+', '-', offset)
            start = self.text.index(call.args[0], call.open)
            self.replace(start, start + len(call.args[0]),
                         f'kx::textAt({m.group(1)}, {offset})')
            return True
        return False

    def looked_up_names(self):
        """(qualifiers, name, library) of each id named in a typed lookup that is no table name:
        a constant somewhere that may hold a table's id."""
        code = mask(self.text)
        table_name = re.compile(r'(?:kx::)?(?:' + '|'.join(self.spaces) + r')::')
        for call in find_calls(code, self.text, r'kx::(?:ui::)?(?:text|formatText|textAt)\s*\('):
            if not call.args:
                continue
            m = re.fullmatch(r'[^?]+\?\s*(' + QUALIFIED + r')\s*:\s*(' + QUALIFIED + r')',
                             call.args[0].strip(), re.S)
            for arg in (m.groups() if m else [call.args[0]]):
                if table_name.match(arg):
                    continue
                parts = re.split(r'\s*::\s*', arg.strip())
                if all(re.fullmatch(IDENT, p) for p in parts):
                    yield parts[:-1], parts[-1], parts[-1] in self.library_ids

    def constants(self, used):
        """Rule 6 for the constants named in `used` ({name: library}); True when something
        changed."""
        changed = False
        spaces = '|'.join(self.spaces)
        pattern = re.compile(r'\b((?:(?:static|inline)\s+)*constexpr\s+)int(\s+(' + IDENT +
                             r')\s*=\s*)((?:kx::)?(' + spaces + r')::(' + IDENT + r'))\s*;')

        def typed(m):
            nonlocal changed
            changed = True
            space = m.group(4).rsplit('::', 1)[0].strip()
            return f'{m.group(1)}{space}::Id{m.group(2)}{m.group(4)};'
        self.text = pattern.sub(typed, self.text)
        area = AREA_TABLE.get(self.rel.split('/')[0])
        numbered = re.compile(r'\b((?:(?:static|inline)\s+)*constexpr\s+)int\s+(' + IDENT +
                              r'\s*=\s*[0-9]+(?:\s*,\s*' + IDENT + r'\s*=\s*[0-9]+)*)\s*;')

        def typed_number(prefix, ident, number):
            """The typed declaration of a constant looked up as a text, else None."""
            if ident not in used:
                return None
            space = 'libstr' if used[ident] else area
            if space is None or space not in self.tables.by_id:
                return None
            wanted = ident[1:] if re.match(r'k[A-Z]', ident) else ident
            wanted = wanted[0].upper() + wanted[1:]
            name = self.tables.name_for(space, int(number), wanted)
            if name is None:
                return None
            return f'{prefix}kx::{space}::Id {ident} = kx::{space}::{name};'

        def named(m):
            nonlocal changed
            prefix = m.group(1)
            items = [re.match(r'\s*(' + IDENT + r')\s*=\s*([0-9]+)', item).groups()
                     for item in m.group(2).split(',')]
            typed_items = [typed_number(prefix, ident, number) for ident, number in items]
            if not any(typed_items):
                return m.group(0)
            changed = True
            out = [t for t in typed_items if t]
            rest = [f'{ident} = {number}' for (ident, number), t in zip(items, typed_items)
                    if not t]
            if rest:
                out.append(f'{prefix}int {", ".join(rest)};')
            indent = re.match(r'[ \t]*', self.text[self.text.rfind('\n', 0, m.start()) + 1:]).group(0)
            return ('\n' + indent).join(out)
        self.text = numbered.sub(named, self.text)
        return changed

    def includes(self):
        code = mask(self.text)
        wanted = []
        if re.search(r'\bkx::ui::(?:text|formatText)\s*\(', code):
            wanted.append('library/ui/ui_text.h')
        if re.search(r'\bkx::formatText\s*\(', code):
            wanted.append('library/strings/text_format.h')
        if re.search(r'\bkx::(?:text|textAt)\s*\(', code):
            wanted.append('library/strings/string_table.h')
        for space, path in self.tables.headers.items():
            if re.search(r'\b' + space + r'::Id\b', code):
                wanted.append(path)
        for header in wanted:
            if f'#include "{header}"' in self.text:
                continue
            if header == 'library/strings/string_table.h' and \
                    '#include "library/ui/ui_text.h"' in self.text:
                continue
            if self.rel.endswith(('.h', '.cpp')) and header.endswith(self.rel):
                continue
            last = list(re.finditer(r'^#include "[^"]+"[^\n]*\n', self.text, re.M))
            if last:
                at = last[-1].end()
            else:
                first = re.search(r'^#include [^\n]*\n', self.text, re.M)
                pragma = re.search(r'^#pragma once[^\n]*\n', self.text, re.M)
                at = first.start() if first else (pragma.end() if pragma else 0)
            self.text = self.text[:at] + f'#include "{header}"\n' + self.text[at:]

    def run_calls(self):
        """Rules 1 to 5, and 8."""
        for _ in range(10000):
            if not self.rewrite_once():
                break
        while self.arithmetic():
            pass
        self.unused_modules()
        if check_texts.is_product(self.rel):
            while self.table_strings():
                pass

    def table_strings(self):
        """Rule 8, one change at a time; False when none is left."""
        code = mask(self.text)
        one = r'(' + '|'.join(self.spaces) + r')\s*::\s*str\s*\(([^()]*)\)'
        for call in find_calls(code, self.text, r'QString\s*::\s*fromUtf8\s*\(|\bQString\s*\('):
            if len(call.args) != 1:
                continue
            m = re.fullmatch(r'([^?]+?)\s*\?\s*(?:kx::)?' + one + r'\s*:\s*(?:kx::)?' + one,
                             call.args[0], re.S)
            if m and m.group(2) == m.group(4):
                self.replace(call.start, call.close + 1,
                             f'kx::ui::text({m.group(1)} ? {m.group(3)} : {m.group(5)})')
                return True
        for m in re.finditer(r'((?:(?:static|inline)\s+)*)const\s+char\s*\*\s*(?:const\s+)?(' +
                             IDENT + r'\s*(?:\[[^\]]*\]\s*)?=)', code):
            end = code.find(';', m.end())
            if end > 0 and re.search(TABLE_STR + r'\s*\(', code[m.end():end]):
                self.replace(m.start(), m.end(), f'{m.group(1)}const std::string {m.group(2)}')
                return True
        for call in find_calls(code, self.text, TABLE_STR + r'\s*\('):
            space = re.match(r'(?:kx\s*::\s*)?(\w+)', self.text[call.start:]).group(1)
            if space in self.spaces and len(call.args) == 1:
                self.replace(call.start, call.close + 1, f'kx::text({call.args[0]})')
                return True
        return False

    def unused_modules(self):
        """Drops a variable holding the library's module that no call names any more."""
        code = mask(self.text)
        for m in reversed(list(re.finditer(
                r'^[ \t]*(?:const\s+)?(?:kx::)?(?:ResourceModule|auto)\s+(' + IDENT +
                r')\s*=\s*(?:kx::)?(?:GetResourceModule\(\)|LibraryModule)\s*;[ \t]*\n',
                code, re.M))):
            if not re.search(r'\b' + m.group(1) + r'\b', code[m.end():]):
                self.text = self.text[:m.start()] + self.text[m.end():]

    def defined_constants(self):
        """The names of the int constants this file defines by a number or a table name."""
        code = mask(self.text)
        # Those given a table's type already count too, so that a second run sees the same.
        for m in re.finditer(r'\bconstexpr\s+(?:kx::)?[a-z]+str::Id\s+(' + IDENT + r')\s*=', code):
            yield m.group(1)
        for m in re.finditer(r'\bconstexpr\s+int\s+([^;]*);', code):
            for item in m.group(1).split(','):
                d = re.match(r'\s*(' + IDENT + r')\s*=\s*(?:[0-9]+|(?:kx::)?[a-z]+str::' + IDENT +
                             r')\s*$', item)
                if d:
                    yield d.group(1)

    def namespaces(self):
        return set(re.findall(r'\bnamespace\s+([\w:]+)\s*\{', mask(self.text)))

    def included(self):
        return re.findall(r'^#include "([^"]+)"', self.text, re.M)


def source_files(root):
    for folder, dirs, names in os.walk(root):
        rel_folder = os.path.relpath(folder, root)
        if rel_folder == '.':
            dirs[:] = [d for d in dirs if d not in SKIP_TOP and not d.startswith('build')]
        dirs.sort()
        for name in sorted(names):
            rel = os.path.normpath(os.path.join(rel_folder, name)).replace(os.sep, '/')
            if rel.endswith(('.cpp', '.h')) and not rel.startswith(LEFT_ALONE):
                yield rel


def table_spaces(root, tables):
    spaces = set(tables.by_id)
    for rel in source_files(root):
        with open(os.path.join(root, rel), encoding='utf-8') as f:
            for m in check_texts.ALIAS.finditer(mask(f.read())):
                if m.group(2) in tables.by_id:
                    spaces.add(m.group(1))
    return sorted(spaces)


class ConstantIndex:
    """Where the int constants that may hold a table's id are defined, read before any change."""

    def __init__(self, convs):
        self.defined = {}
        self.namespaces = {rel: fc.namespaces() for rel, fc in convs.items()}
        self.includes = {rel: set(fc.included()) for rel, fc in convs.items()}
        for rel, fc in convs.items():
            for name in fc.defined_constants():
                self.defined.setdefault(name, []).append(rel)
        # A constant also used otherwise than as a lookup's id (a command id that names its
        # title too, a case label) stays an int: its uses against its uses in old lookups.
        self.uses, self.lookups = {}, {}
        for fc in convs.values():
            code = mask(fc.text)
            for word in re.findall(IDENT, code):
                if word in self.defined:
                    self.uses[word] = self.uses.get(word, 0) + 1
            for call in find_calls(code, fc.text, LOAD + r'\s*\(|(?:(?:kx\s*::\s*)?ui\s*::\s*)?'
                                   r'\bS\s*\(|' + TABLE_STR + r'\s*\('):
                if call.args:
                    for word in re.findall(IDENT, mask(call.args[0])):
                        if word in self.defined:
                            self.lookups[word] = self.lookups.get(word, 0) + 1

    def find(self, rel, qualifiers, name):
        """The one file defining the constant a lookup in `rel` names: the looking file, else a
        file it includes, else (when qualified, `msg::K`) the one file of its area whose
        namespaces hold the last qualifier; None when there is none or more than one."""
        where = self.defined.get(name, [])
        area = rel.split('/')[0]
        tiers = [[r for r in where if r == rel],
                 [r for r in where if r in self.includes[rel]],
                 [r for r in where if qualifiers and r.split('/')[0] == area and any(
                     n.split('::')[-1] == qualifiers[-1] for n in self.namespaces[r])]]
        found = next((t for t in tiers if t), [])
        if len(found) != 1:
            return None
        others = self.uses.get(name, 0) - len(where) - self.lookups.get(name, 0)
        return found[0] if others <= 0 else None


def constant_uses(convs, resolver):
    """{file: {constant name: library}}: the int constants to give a table's id type, one for
    each typed lookup of a name that is no table name."""
    marks = {}
    for rel, fc in convs.items():
        for qualifiers, name, library in fc.looked_up_names():
            found = resolver.find(rel, qualifiers, name)
            if found:
                marks.setdefault(found, {})[name] = library or marks.get(found, {}).get(name, False)
    return marks


def convert(root, write=True):
    """Converts the tree; returns the files changed (relative to root)."""
    tables = Tables(root)
    spaces = table_spaces(root, tables)
    originals, convs = {}, {}
    for rel in source_files(root):
        with open(os.path.join(root, rel), encoding='utf-8') as f:
            originals[rel] = f.read()
        convs[rel] = FileConversion(rel, originals[rel], tables, spaces)
    resolver = ConstantIndex(convs)
    for fc in convs.values():
        fc.resolves = lambda rel, qualifiers, name: resolver.find(rel, qualifiers, name) is not None
        fc.run_calls()
    marks = constant_uses(convs, resolver)
    changed = []
    for rel, fc in convs.items():
        fc.constants(marks.get(rel, {}))
        fc.includes()
        if fc.text != originals[rel]:
            changed.append(rel)
            if write:
                with open(os.path.join(root, rel), 'w', encoding='utf-8') as f:
                    f.write(fc.text)
    if write:
        changed += [os.path.relpath(p, root) for p in tables.write()]
    return changed


def main(argv):
    args = argv[1:]
    dry = '--dry-run' in args
    args = [a for a in args if a != '--dry-run']
    root = args[0] if args else os.path.join(HERE, '..', '..')
    changed = convert(root, write=not dry)
    for rel in changed:
        print(rel)
    sources = [os.path.join(root, r) for r in changed if r.endswith(('.cpp', '.h'))]
    if sources and not dry and shutil.which('clang-format'):
        subprocess.run(['clang-format', '-i'] + sources, check=True)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
