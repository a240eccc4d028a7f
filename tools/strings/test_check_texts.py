#!/usr/bin/env python3
"""Tests of the check of texts written in product code."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_texts  # noqa: E402


class Literals(unittest.TestCase):
    def test_what_counts(self):
        cases = [
            ('japanese literal', 'f("解析");', [(1, '"解析"')]),
            ('ascii literal', 'f("analysis");', []),
            ('comment', '// 解析 "解析"\n/* "解析" */ x();', []),
            ('character literal', "if (c == U'０') {}", []),
            ('quote inside a literal', 'f("a \\"解\\" b");', [(1, '"a \\"解\\" b"')]),
            ('apostrophes inside a literal', "f(\"'x' 解\"); g('y');", [(1, "\"'x' 解\"")]),
            ('line numbers', 'a();\n\nf("第3行");', [(3, '"第3行"')]),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(list(check_texts.literals(text)), expected)


class RawIds(unittest.TestCase):
    def test_what_counts(self):
        cases = [
            ('bare id', 'S(4600);', [(1, 'S(4')]),
            ('bare id after a space', 'x = LoadStringFrom( 57345);', [(1, 'LoadStringFrom( 5')]),
            ('named id', 'S(prestr::Ready); SetPrompt(kReady);', []),
            ('other call ending in S', 'ABS(3); fS(2);', []),
            ('in a comment', '// S(4600)\n/* SetPrompt(1) */', []),
            ('in a literal', 'f("S(4600)");', []),
            ('line numbers', 'a();\nSetPrompt(3501);', [(2, 'SetPrompt(3')]),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                self.assertEqual(list(check_texts.raw_ids(text)), expected)


class Tree(unittest.TestCase):
    def test_product_code_only(self):
        files = {
            'pre/ui/dlg.cpp': 'f("解析");',
            'pre/ui/dlg_test.cpp': 'f("解析");',
            'pre/testing/fixture.h': 'f("解析");',
            'model/fuzz/target.cpp': 'f("解析");',
            'acceptance/x.cpp': 'f("解析");',
            'pre/resources/pre_strings.txt': '1\tA\t解析',
            'post/core/ok.cpp': 'f(poststr::str(poststr::A));',
            'post/core/raw.cpp': 'f(S(12));',
            'post/core/raw_test.cpp': 'f(S(12));',
        }
        with tempfile.TemporaryDirectory() as root:
            for rel, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), 'w', encoding='utf-8') as f:
                    f.write(text)
            self.assertEqual(check_texts.violations(root),
                             ['post/core/raw.cpp:1: S(1 (a bare id)', 'pre/ui/dlg.cpp:1: "解析"'])
            self.assertEqual(check_texts.main(['x', root]), 1)
            os.remove(os.path.join(root, 'pre/ui/dlg.cpp'))
            os.remove(os.path.join(root, 'post/core/raw.cpp'))
            self.assertEqual(check_texts.main(['x', root]), 0)


if __name__ == '__main__':
    unittest.main()
