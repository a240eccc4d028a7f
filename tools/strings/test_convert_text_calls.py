#!/usr/bin/env python3
"""Tests of the conversion of old text lookups to the typed one: each rule on a small tree, the
table entry it names, and a second run that changes nothing."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import convert_text_calls as conv  # noqa: E402

TABLES = {
    'pre/CMakeLists.txt': 'kx_string_table(TARGET pre TABLE res/pre_strings.txt NAMESPACE prestr)\n',
    'pre/res/pre_strings.txt': '# pre\n10\tTitle\t題\n11\t版 %s\n12\tFirst\t一\n13\tSecond\t二\n'
                               '14\tCount\t%d 個\n15\tVersion\tx\n',
    'library/CMakeLists.txt': 'kx_string_table(TARGET l TABLE r/library_strings.txt NAMESPACE libstr)\n',
    'library/r/library_strings.txt': '3\tCaption\t見出し\n',
}
UI = '#include "pre/res/pre_string_ids.h"\n\nnamespace kx::pre {\n\n'
END = '\n} // namespace kx::pre\n'


def convert(files, rel='pre/ui/w.cpp'):
    """The converted text of `rel`, the pre table afterwards, and the files a second run changes."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in dict(TABLES, **files).items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                f.write(text)
        conv.convert(root)
        with open(os.path.join(root, rel), encoding='utf-8') as f:
            text = f.read()
        with open(os.path.join(root, 'pre/res/pre_strings.txt'), encoding='utf-8') as f:
            table = f.read()
        return text, table, conv.convert(root)


class Rules(unittest.TestCase):
    def test_calls(self):
        # (rule, code before, code after); each is the body of a function in pre/ui/w.cpp.
        cases = [
            ('table lookup wrapped in a QString', 'a(QString::fromUtf8(prestr::str(prestr::Title)));',
             'a(kx::ui::text(prestr::Title));'),
            ('lookup by number wrapped in a QString',
             'a(QString::fromStdString(LoadStringFrom(prestr::Title)));',
             'a(kx::ui::text(prestr::Title));'),
            ('library module dropped', 'std::string c = LoadStringFrom(libstr::Caption, LibraryModule);',
             'std::string c = kx::text(libstr::Caption);'),
            ('module variable no longer named',
             'const ResourceModule lib = GetResourceModule();\n    a(LoadStringFrom(libstr::Caption, lib));',
             '{\n    a(kx::text(libstr::Caption));'),
            ('std::string of a table lookup', 'auto t = std::string(prestr::str(prestr::Title));',
             'auto t = kx::text(prestr::Title);'),
            ('array of C strings becomes strings', 'const char *n[] = {prestr::str(prestr::Title)};',
             'const std::string n[] = {kx::text(prestr::Title)};'),
            ('constant C string becomes a string',
             'static const char *const k = a ? prestr::str(prestr::Title) : "x";',
             'static const std::string k = a ? kx::text(prestr::Title) : "x";'),
            ('C string of a table as an argument',
             'f(prestr::str(prestr::Title) + s, libstr::str(libstr::Caption));',
             'f(kx::text(prestr::Title) + s, kx::text(libstr::Caption));'),
            ('choice of two C strings made a QString',
             'a(QString::fromUtf8(x > 1 ? prestr::str(prestr::First)\n: prestr::str(prestr::Second)));',
             'a(kx::ui::text(x > 1 ? prestr::First : prestr::Second));'),
            ('choice between two tables made a QString',
             'a(QString::fromUtf8(x ? prestr::str(prestr::First) : libstr::str(libstr::Caption)));',
             'a(QString::fromUtf8(x ? kx::text(prestr::First) : kx::text(libstr::Caption)));'),
            ('C string pointer that is no table text', 'const char *p = name.c_str();',
             'const char *p = name.c_str();'),
            ('id in an int variable left for a person', 'f(LoadStringFrom(id)); g(r.messageId);',
             'f(LoadStringFrom(id)); g(r.messageId);'),
            ('choice between two names', 'f(LoadStringFrom(a ? prestr::Title : prestr::First));',
             'f(kx::text(a ? prestr::Title : prestr::First));'),
            ('printf through formatC', 'f(platform::formatC(prestr::str(prestr::Count), n));',
             'f(kx::formatText(prestr::Count, n));'),
            ('printf through QString::asprintf',
             'f(QString::asprintf(LoadStringFrom(prestr::Count).c_str(), n));',
             'f(kx::ui::formatText(prestr::Count, n));'),
            ('library S helper', 'f(kx::ui::S(prestr::Title));', 'f(kx::ui::text(prestr::Title));'),
            ('arithmetic on an id', 'f(LoadStringFrom(prestr::First - 1 + kind));',
             'f(kx::text(kx::textAt(prestr::First, -1 + kind)));'),
            ('arithmetic with a plain offset', 'f(S2(QString::fromUtf8(prestr::str(prestr::First + i))));',
             'f(S2(kx::ui::text(kx::textAt(prestr::First, i))));'),
            ('in comments and literals',
             '// LoadStringFrom(prestr::Title)\nf("prestr::str(prestr::Title)");',
             '// LoadStringFrom(prestr::Title)\nf("prestr::str(prestr::Title)");'),
            ('a member called str', 'f(obj.str(1)); g(p->LoadStringFrom(2));',
             'f(obj.str(1)); g(p->LoadStringFrom(2));'),
        ]
        for name, before, after in cases:
            with self.subTest(name):
                text, _, again = convert({'pre/ui/w.cpp': UI + 'void f()\n{\n' + before + '\n}\n' + END})
                self.assertIn(after, text)
                self.assertEqual(again, [])

    def test_private_helpers_go(self):
        cases = [
            ('S helper',
             'namespace {\nQString S(int id)\n{\n    return QString::fromStdString(LoadStringFrom(id));\n}\n} // namespace\n'
             'void f()\n{\n    a(S(prestr::Title));\n}\n',
             'namespace {\n} // namespace\nvoid f()\n{\n    a(kx::ui::text(prestr::Title));\n}\n'),
            ('u helper',
             'namespace {\n// As a QString.\nQString u(const char *s)\n{\n    return QString::fromUtf8(s);\n}\n} // namespace\n'
             'void f()\n{\n    a(u(prestr::str(prestr::Title)));\n    b(u(name));\n}\n',
             'namespace {\n} // namespace\nvoid f()\n{\n    a(kx::ui::text(prestr::Title));\n'
             '    b(QString::fromUtf8(name));\n}\n'),
            ('using the library helper', 'using kx::ui::S;\n\nvoid f()\n{\n    a(S(prestr::Title));\n}\n',
             '\nvoid f()\n{\n    a(kx::ui::text(prestr::Title));\n}\n'),
            ('lambda helper', 'void f()\n{\n    auto S = [](int id) { return LoadStringFrom(id); };\n'
             '    std::string t = S(prestr::Title);\n}\n',
             'void f()\n{\n    std::string t = kx::text(prestr::Title);\n}\n'),
            ('S helper kept while a call by number needs it',
             'namespace {\nQString S(int id)\n{\n    return QString::fromStdString(LoadStringFrom(id));\n}\n} // namespace\n'
             'void f(int id)\n{\n    a(S(prestr::Title));\n    b(S(id));\n}\n',
             'QString S(int id)\n{\n    return QString::fromStdString(LoadStringFrom(id));\n}\n} // namespace\n'
             'void f(int id)\n{\n    a(kx::ui::text(prestr::Title));\n    b(S(id));\n}\n'),
        ]
        for name, before, after in cases:
            with self.subTest(name):
                text, _, again = convert({'pre/ui/w.cpp': UI + before + END})
                self.assertIn(after, text)
                self.assertEqual(again, [])

    def test_constants_take_the_id_type(self):
        code = (UI + 'constexpr int kTitle = prestr::Title;\n'
                'constexpr int kVersionText = 11, kMenu = 2401;\n'
                'constexpr int kVersion = 15;\n'
                'constexpr int kWidth = 12;\n'
                'constexpr int kFirst = 12, kSecond = 13;\n'
                'constexpr int kCommand = 10;\nconst int commands[] = {kCommand};\n'
                'void f()\n{\n    a(LoadStringFrom(kVersionText));\n    b(S2(kWidth));\n'
                '    c(LoadStringFrom(kVersion));\n    e(LoadStringFrom(kCommand));\n    d(LoadStringFrom(x ? kFirst : kSecond));\n}\n' + END)
        text, table, again = convert({'pre/ui/w.cpp': code})
        self.assertIn('constexpr prestr::Id kTitle = prestr::Title;', text)
        # Looked up: the table's entry gets the constant's name.
        self.assertIn('constexpr kx::prestr::Id kVersionText = kx::prestr::VersionText;\n'
                      'constexpr int kMenu = 2401;', text)
        self.assertIn('11\tVersionText\t版 %s\n', table)
        # Named already: its name, not the constant's.
        self.assertIn('constexpr kx::prestr::Id kVersion = kx::prestr::Version;', text)
        # Both branches of a choice.
        self.assertIn('constexpr kx::prestr::Id kFirst = kx::prestr::First;', text)
        self.assertIn('constexpr kx::prestr::Id kSecond = kx::prestr::Second;', text)
        # A command id that also names a text stays an int, and so does its lookup.
        self.assertIn('constexpr int kCommand = 10;', text)
        self.assertIn('e(LoadStringFrom(kCommand));', text)
        # Not looked up as a text: left alone.
        self.assertIn('constexpr int kWidth = 12;', text)
        self.assertEqual(again, [])

    def test_constants_of_other_files(self):
        files = {
            'pre/core/msgs.h': '#pragma once\nnamespace kx::pre::msg {\nconstexpr int Caption = 12;\n}\n',
            'pre/other/msgs.h': '#pragma once\nnamespace kx::pre::other {\nconstexpr int Caption = 13;\n}\n',
            'pre/ui/w.cpp': '#include "pre/core/msgs.h"\n' + UI +
                            'void f()\n{\n    a(LoadStringFrom(msg::Caption));\n}\n' + END,
        }
        with tempfile.TemporaryDirectory() as root:
            for path, text in dict(TABLES, **files).items():
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                    f.write(text)
            conv.convert(root)
            def read(rel):
                with open(os.path.join(root, rel), encoding='utf-8') as f:
                    return f.read()
            self.assertIn('constexpr kx::prestr::Id Caption = kx::prestr::First;', read('pre/core/msgs.h'))
            self.assertIn('#include "pre/res/pre_string_ids.h"', read('pre/core/msgs.h'))
            self.assertIn('constexpr int Caption = 13;', read('pre/other/msgs.h'))
            self.assertIn('a(kx::text(msg::Caption));', read('pre/ui/w.cpp'))
            self.assertEqual(conv.convert(root), [])

    def test_includes(self):
        text, _, _ = convert({'pre/ui/w.cpp': UI + 'void f()\n{\n    a(QString::fromUtf8('
                              'prestr::str(prestr::Title)));\n    b(platform::formatC('
                              'prestr::str(prestr::Count), 1));\n}\n' + END})
        self.assertIn('#include "pre/res/pre_string_ids.h"\n#include "library/ui/ui_text.h"\n'
                      '#include "library/strings/text_format.h"\n', text)

    def test_tests_keep_c_strings(self):
        code = UI + 'TEST(A, B)\n{\n    EXPECT_STREQ(prestr::str(prestr::Title), t);\n}\n' + END
        text, _, _ = convert({'pre/ui/w_test.cpp': code}, 'pre/ui/w_test.cpp')
        self.assertEqual(text, code)

    def test_string_library_left_alone(self):
        code = 'std::string f() { return LoadStringFrom(1); }\n'
        text, _, _ = convert({'library/strings/string_table.cpp': code},
                             'library/strings/string_table.cpp')
        self.assertEqual(text, code)


if __name__ == '__main__':
    unittest.main()
