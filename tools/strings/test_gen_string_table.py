#!/usr/bin/env python3
"""Tests of the string table generator: what it accepts, what it refuses, what it writes."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_string_table as gen  # noqa: E402

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'gen_string_table.py')
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))


class Parse(unittest.TestCase):
    def test_entries(self):
        cases = [
            ('named', ['7\tSeven\tseven\n'], [(7, 'Seven', 'seven')]),
            ('unnamed', ['8\teight\n'], [(8, None, 'eight')]),
            ('line break', ['9\tTwo\ta\\nb\n'], [(9, 'Two', 'a\nb')]),
            ('empty text', ['713\tEmpty\t\n'], [(713, 'Empty', '')]),
            ('comments and blanks', ['# c\n', '\n', '1\tOne\tx\r\n'], [(1, 'One', 'x')]),
        ]
        for name, lines, expected in cases:
            with self.subTest(name):
                self.assertEqual(gen.parse(lines), expected)

    def test_faults(self):
        cases = [
            ('no tab', ['12 twelve\n'], 'expected'),
            ('id no number', ['x1\tX\tx\n'], 'expected'),
            ('name no identifier', ['3\t3rd\tthird\n'], 'not a name'),
            ('id twice', ['4\tA\ta\n', '4\tB\tb\n'], 'id 4 is already on line 1'),
            ('name twice', ['4\tA\ta\n', '5\tA\tb\n'], 'name A is already on line 1'),
            ('too long', ['6\tLong\t' + 'あ' * 256 + '\n'], 'longer than 255'),
        ]
        for name, lines, message in cases:
            with self.subTest(name):
                with self.assertRaises(gen.TableError) as caught:
                    gen.parse(lines, 't.txt')
                self.assertIn(message, str(caught.exception))


def run_generator(table_text):
    """Runs the generator on a table: (process, header text, source text)."""
    with tempfile.TemporaryDirectory() as tmp:
        table = os.path.join(tmp, 'x_strings.txt')
        with open(table, 'w', encoding='utf-8') as f:
            f.write(table_text)
        header = os.path.join(tmp, 'x.h')
        source = os.path.join(tmp, 'x.cpp')
        run = subprocess.run([sys.executable, SCRIPT, table, 'xstr', header, source,
                              'area/resources/x_string_ids.h'],
                             capture_output=True, text=True)
        if run.returncode != 0:
            return run, None, None
        with open(header, encoding='utf-8') as f:
            h = f.read()
        with open(source, encoding='utf-8') as f:
            s = f.read()
        return run, h, s


class Output(unittest.TestCase):
    def run_generator(self, table_text):
        return run_generator(table_text)

    def test_names_and_texts(self):
        run, h, s = self.run_generator('5\tQuote\t"a\\b"\n6\tBreak\t二\\n行\n7\tplain\n')
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn('namespace kx::xstr {', h)
        self.assertIn('enum class Id : int {', h)
        self.assertIn('    Quote = 5,', h)
        self.assertIn('    Break = 6,', h)
        self.assertIn('inline constexpr Id Quote = Id::Quote;', h)
        self.assertNotIn('= 7,', h)  # unnamed: in the table, without a name
        self.assertIn('#include "area/resources/x_string_ids.h"', s)
        self.assertIn('{5, "\\"a\\\\b\\""},', s)
        self.assertIn('{6, "二\\n行"},', s)
        self.assertIn('{7, "plain"},', s)

    def test_a_faulty_table_fails_the_build(self):
        run, h, _ = self.run_generator('5\tA\ta\n5\tB\tb\n')
        self.assertEqual(run.returncode, 1)
        self.assertIn('id 5 is already', run.stderr)
        self.assertIsNone(h)


class PrintfKinds(unittest.TestCase):
    def test_kinds(self):
        cases = [
            ('no directive', 'plain', ''),
            ('percent sign', '開放率%3d%%', 'i'),
            ('two ints', '解析時間は %d 分 %d 秒', 'ii'),
            ('string', 'Version %s', 's'),
            ('precision', '%6.2f°', 'f'),
            ('long', '%ld行目', 'l'),
            ('unsigned with width', '%5u', 'i'),
            ('star width', '%*d', 'ii'),
            ('lengths', '%lld %zu %Lf %p %lf', 'LzFpf'),
            ('numbered mark', '%1の%2', '?'),
            ('lone percent at the end', '100%', '?'),
            ('writes through a pointer', '%n', '?'),
            ('wide string', '%ls', '?'),
        ]
        for name, text, kinds in cases:
            with self.subTest(name):
                self.assertEqual(gen.printf_kinds(text), kinds)

    def test_header_states_each_printf_text(self):
        h = gen.header(gen.parse(['1\tCount\t%d 個\n', '2\tPlain\tなし\n', '3\t%s\n']),
                       'xstr', 'x')
        self.assertIn('    case Id::Count:\n        return "i";', h)
        self.assertNotIn('case Plain', h)  # no directive: the default ""


@unittest.skipUnless(shutil.which('c++'), 'needs a C++ compiler')
class CheckedFormatting(unittest.TestCase):
    """A call whose arguments do not match its printf-form text stops the build."""
    TABLE = '1\tCount\t%d 個 %s\n2\tRate\t%.1f%%\n3\tPlain\tなし\n4\tMarks\t%1 と %2\n'

    def compiles(self, call):
        run, h, _ = run_generator(self.TABLE)
        self.assertEqual(run.returncode, 0, run.stderr)
        with tempfile.TemporaryDirectory() as tmp:
            os.makedirs(os.path.join(tmp, 'area', 'resources'))
            with open(os.path.join(tmp, 'area', 'resources', 'x_string_ids.h'), 'w',
                      encoding='utf-8') as f:
                f.write(h)
            unit = os.path.join(tmp, 'unit.cpp')
            with open(unit, 'w', encoding='utf-8') as f:
                f.write('#include "area/resources/x_string_ids.h"\n'
                        '#include "library/strings/text_format.h"\n'
                        '#include <cstddef>\n#include <string>\n'
                        'std::string f(int n, long l, double d, std::size_t z, const char *c,'
                        ' std::string s) {\n'
                        '    (void)n; (void)l; (void)d; (void)z; (void)c; (void)s;\n'
                        f'    return {call};\n}}\n')
            run = subprocess.run(['c++', '-std=c++20', '-fsyntax-only', '-I', ROOT, '-I', tmp,
                                  unit], capture_output=True, text=True)
            return run.returncode == 0, run.stderr

    def test_calls(self):
        cases = [
            ('matching', 'kx::formatText(kx::xstr::Count, n, c)', True),
            ('text without directive', 'kx::formatText(kx::xstr::Plain)', True),
            ('float for a double', 'kx::formatText(kx::xstr::Rate, d)', True),
            ('typed lookup', 'kx::text(kx::xstr::Plain)', True),
            ('an argument too few', 'kx::formatText(kx::xstr::Count, n)', False),
            ('an argument too many', 'kx::formatText(kx::xstr::Rate, d, n)', False),
            ('a std::string for %s', 'kx::formatText(kx::xstr::Count, n, s)', False),
            ('a long for %d', 'kx::formatText(kx::xstr::Count, l, c)', False),
            ('a size for %d', 'kx::formatText(kx::xstr::Count, z, c)', False),
            ('an int for %f', 'kx::formatText(kx::xstr::Rate, n)', False),
            ('a text with numbered marks', 'kx::formatText(kx::xstr::Marks, c, c)', False),
            ('a lookup by number', 'kx::text(3)', False),
            ('a lookup by id arithmetic', 'kx::text(kx::xstr::Count + 1)', False),
            ('a numbered run by name', 'kx::text(kx::textAt(kx::xstr::Count, 2))', True),
            ('the scoped name', 'kx::text(kx::xstr::Id::Plain)', True),
            ('an id made a number unasked', 'std::to_string(kx::xstr::Plain)', False),
            ('an id made a number by name', 'kx::numberedText(kx::textNumber(kx::xstr::Plain))',
             True),
        ]
        for name, call, builds in cases:
            with self.subTest(name):
                ok, errors = self.compiles(call)
                self.assertEqual(ok, builds, errors)


if __name__ == '__main__':
    unittest.main()
