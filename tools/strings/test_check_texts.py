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


def make_tree(root, files):
    for rel, text in files.items():
        os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
        with open(os.path.join(root, rel), 'w', encoding='utf-8') as f:
            f.write(text)


class Calls(unittest.TestCase):
    """With --calls: one typed lookup, and printf-form texts only through the checked call."""
    TABLE = {
        'pre/CMakeLists.txt': 'kx_string_table(TARGET pre TABLE res/pre_strings.txt NAMESPACE prestr)\n',
        'pre/res/pre_strings.txt': '1\tCount\t%d 個\n2\tPlain\tなし\n3\t%s 版\n4\tMarks\t%1 と\n',
    }

    def check(self, code, path='pre/core/w.cpp'):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(self.TABLE, **{path: code}))
            return [v.split(': ', 1)[1] for v in check_texts.violations(root, calls=True)]

    def test_uses(self):
        unnamed = 'id 3 (a printf-form text without a name)'
        cases = [
            ('typed lookups', 'a(kx::text(prestr::Plain)); b(kx::ui::text(prestr::Marks));', []),
            ('checked printf call', 'kx::formatText(prestr::Count, n); ui::formatText( prestr::Count, n);', []),
            ('drawing label through its checked call', 'formatValues(prestr::Count, x);', []),
            ('drawing label handed over as text', 'formatValues(kx::text(prestr::Count), {x});',
             ['prestr::Count (a printf-form text outside formatText)']),
            ('lookup by number', 'a(LoadStringFrom(prestr::Plain));',
             ['LoadStringFrom( (a lookup by number)']),
            ('table lookup called directly', 'a(QString::fromUtf8(prestr::str(prestr::Plain)));',
             ["prestr::str( (a table's C string: kx::text or kx::ui::text)"]),
            ('C string of a typed id', 'const char *n = kx::prestr::str(prestr::Plain);',
             ["kx::prestr::str( (a table's C string: kx::text or kx::ui::text)"]),
            ('a member called str', 'a(out.str()); b(s->str(1)); c(std::string(x).size());', []),
            ('private helpers', 'QString S(int id) {}\nQString u(const char *s) {}',
             ['QString S(int (a private lookup helper)', 'QString u(const char (a private lookup helper)']),
            ('printf text through an unchecked call', 'formatC(kx::text(prestr::Count), n);',
             ['prestr::Count (a printf-form text outside formatText)']),
            ('printf text kept in a constant', 'constexpr auto k = prestr::Count;',
             ['prestr::Count (a printf-form text outside formatText)']),
            ('printf text through a namespace alias', 'namespace ps = prestr;\nf(ps::Count);',
             ['ps::Count (a printf-form text outside formatText)']),
            ('in comments and literals', '// LoadStringFrom(1) prestr::Count\nf("prestr::str(1)");',
             []),
        ]
        for name, code, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.check(code), [unnamed] + expected)

    def test_window_code_takes_qt_texts(self):
        unnamed = 'id 3 (a printf-form text without a name)'
        refused = ' (window code takes table texts through kx::ui)'
        cases = [
            ('headless code', 'pre/core/w.cpp',
             'a(kx::text(prestr::Plain)); b(kx::formatText(prestr::Count, n));', []),
            ('window code through kx::ui', 'pre/ui/w.cpp',
             'a(kx::ui::text(prestr::Plain)); b(kx::ui::formatText(prestr::Count, n));\n'
             'c(ui::text(prestr::Marks)); host().messageBox(prestr::Plain, prestr::Marks, 0);', []),
            ('window code through the std::string lookup', 'library/layout/ui/w.cpp',
             'a(kx::text(prestr::Plain));\nb(::kx::formatText(prestr::Count, n));',
             ['kx::text(' + refused, '::kx::formatText(' + refused]),
            ('window header', 'pre/mesh/ui/w.h', 'inline auto t() { return kx :: text(prestr::Plain); }',
             ['kx :: text(' + refused]),
            ('in comments and literals', 'pre/ui/w.cpp', '// kx::text(prestr::Plain)\nf("kx::text(");', []),
            ('window tests', 'pre/ui/w_test.cpp', 'EXPECT_EQ(s, kx::text(prestr::Plain));', []),
        ]
        for name, path, code, expected in cases:
            with self.subTest(name):
                self.assertEqual(self.check(code, path), [unnamed] + expected)

    def test_alias_declared_in_a_header(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(self.TABLE, **{
                'pre/run/names.h': 'namespace runstr = prestr;\n',
                'pre/run/run.cpp': 'a(formatC(kx::text(runstr::Count).c_str(), n));\n'
                                   'b(kx::formatText(runstr::Count, n));\n'}))
            found = [v for v in check_texts.violations(root, calls=True) if 'run.cpp' in v]
            self.assertEqual(found, ['pre/run/run.cpp:1: runstr::Count (a printf-form text outside '
                                     'formatText)'])

    def test_numbers_that_name_no_text(self):
        tables = dict(self.TABLE, **{
            'library/CMakeLists.txt': 'kx_string_table(TARGET lib TABLE res/lib.txt NAMESPACE libstr)\n',
            'library/res/lib.txt': '7\tLib\tx\n',
            'post/CMakeLists.txt': 'kx_string_table(TARGET post TABLE res/post.txt NAMESPACE poststr)\n',
            'post/res/post.txt': '9\tPostOnly\ty\n',
        })
        cases = [
            ('numbered lookup of a text', 'pre/ui/w.cpp', 'a(kx::numberedText(2));', []),
            ('numbered lookup of no text', 'pre/ui/w.cpp', 'a(kx::ui::numberedText(1234));',
             ['numberedText(1234 (no text 1234 in prestr)']),
            ('the library table when the call names it', 'pre/ui/w.cpp',
             'a(kx::numberedText(7, kx::LibraryModule)); b(numberedText(2, LibraryModule));',
             ['numberedText(2, LibraryModule (no text 2 in libstr)']),
            ('a step inside a numbered run', 'pre/ui/w.cpp', 'a(kx::textAt(prestr::Plain, 1));', []),
            ('a step past a numbered run', 'pre/ui/w.cpp', 'a(kx::textAt(prestr::Plain, 5));',
             ['textAt(prestr::Plain, 5) (no text 7 in prestr)']),
            ('a step by a variable', 'pre/ui/w.cpp', 'a(kx::textAt(prestr::Plain, i));', []),
            ('aliases of texts', 'pre/ui/w.cpp',
             'namespace msg {\nconstexpr int Plain = 2;\nconstexpr int Locked = 33;\n}\n'
             'namespace range_msg { constexpr int Far = 4100; }',
             ['msg::Locked = 33 (no text 33 in prestr)', 'range_msg::Far = 4100 (no text 4100 in prestr)']),
            ('command numbers are no texts', 'pre/ui/w.cpp', 'namespace cmd { constexpr int Open = 4101; }',
             []),
            ("an alias of the post table", 'post/ui/w.cpp',
             'namespace prompt { constexpr int Mine = 9; constexpr int Pre = 2; }',
             ['prompt::Pre = 2 (no text 2 in poststr)']),
            ('in comments', 'pre/ui/w.cpp', '// numberedText(1234)\n/* namespace msg { constexpr int X = 33; } */',
             []),
        ]
        for name, path, code, expected in cases:
            with self.subTest(name):
                with tempfile.TemporaryDirectory() as root:
                    make_tree(root, dict(tables, **{path: code}))
                    found = [v.split(': ', 1)[1] for v in check_texts.violations(root, calls=True)
                             if v.startswith(path)]
                    self.assertEqual(found, expected)

    def test_off_by_default(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, dict(self.TABLE, **{'pre/ui/w.cpp': 'a(LoadStringFrom(prestr::Plain));'}))
            self.assertEqual(check_texts.main(['x', root]), 0)
            self.assertEqual(check_texts.main(['x', '--calls', root]), 1)


if __name__ == '__main__':
    unittest.main()
