#!/usr/bin/env python3
"""Tests of the string table generator: what it accepts, what it refuses, what it writes."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_string_table as gen  # noqa: E402

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'gen_string_table.py')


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


class Output(unittest.TestCase):
    def run_generator(self, table_text):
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

    def test_names_and_texts(self):
        run, h, s = self.run_generator('5\tQuote\t"a\\b"\n6\tBreak\t二\\n行\n7\tplain\n')
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn('namespace kx::xstr {', h)
        self.assertIn('constexpr int Quote = 5;', h)
        self.assertIn('constexpr int Break = 6;', h)
        self.assertNotIn('= 7;', h)  # unnamed: in the table, without a name
        self.assertIn('#include "area/resources/x_string_ids.h"', s)
        self.assertIn('{5, "\\"a\\\\b\\""},', s)
        self.assertIn('{6, "二\\n行"},', s)
        self.assertIn('{7, "plain"},', s)

    def test_a_faulty_table_fails_the_build(self):
        run, h, _ = self.run_generator('5\tA\ta\n5\tB\tb\n')
        self.assertEqual(run.returncode, 1)
        self.assertIn('id 5 is already', run.stderr)
        self.assertIsNone(h)


if __name__ == '__main__':
    unittest.main()
