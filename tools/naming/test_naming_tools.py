#!/usr/bin/env python3
"""Tests of the naming tools: python3 tools/naming/test_naming_tools.py"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apply_renames  # noqa: E402
import cxx_tokens as ct  # noqa: E402
import list_names  # noqa: E402

RENAMES = {"DeleteSegment": "deleteSegment", "Count": "count", "ReadAll": "readAll"}


def rename(text):
    return apply_renames.rename_source(text, RENAMES, apply_renames._comment_pattern(RENAMES))[0]


class LowerCamel(unittest.TestCase):
    def test_cases(self):
        cases = [("DeleteSegment", "deleteSegment"), ("CFBHeader", "cfbHeader"),
                 ("UTF8Length", "utf8Length"), ("Crc32", "crc32"), ("IO", "io"),
                 ("Hex8", "hex8"), ("ToQColor", "toQColor")]
        for old, new in cases:
            with self.subTest(old):
                self.assertEqual(ct.lower_camel(old), new)


class Apply(unittest.TestCase):
    def test_code_is_renamed_whole_identifiers_only(self):
        src = "int n = Count(x) + CountAll(y) + s.Count() + p->Count() + X::Count(z);\n"
        self.assertEqual(rename(src),
                         "int n = count(x) + CountAll(y) + s.count() + p->count() + X::count(z);\n")

    def test_literals_stay(self):
        src = ('auto a = "Count DeleteSegment"; auto r = R"x(ReadAll(")x"; char c = \'C\';\n'
               'f(u8"Count");\n')
        self.assertEqual(rename(src), src)

    def test_comments_rename_code_like_names_only(self):
        src = ("// DeleteSegment removes it. Count the points; see Count() and `Count`.\n"
               "/* ReadAll, X::Count */\n")
        self.assertEqual(rename(src),
                         "// deleteSegment removes it. Count the points; see count() and `count`.\n"
                         "/* readAll, X::count */\n")

    def test_test_names_stay(self):
        src = "TEST(DeleteSegment, Count) { EXPECT_EQ(Count(), 1); }\n" \
              "INSTANTIATE_TEST_SUITE_P(ReadAll, Count, ::testing::ValuesIn(ReadAll()));\n"
        self.assertEqual(rename(src),
                         "TEST(DeleteSegment, Count) { EXPECT_EQ(count(), 1); }\n"
                         "INSTANTIATE_TEST_SUITE_P(ReadAll, Count, ::testing::ValuesIn(readAll()));\n")

    def test_foreign_namespaces_stay(self):
        self.assertEqual(rename("std::Count(a); Qt::Count; QFoo::Count(); kx::Count();\n"),
                         "std::Count(a); Qt::Count; QFoo::Count(); kx::count();\n")

    def test_tree_rename_is_idempotent_and_skips_build_folders(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "a"))
            os.makedirs(os.path.join(root, "build", "release"))
            mine = os.path.join(root, "a", "x.cpp")
            built = os.path.join(root, "build", "release", "y.cpp")
            for p in (mine, built):
                with open(p, "w", encoding="utf-8") as f:
                    f.write("void DeleteSegment(); // 線分\n")
            mapping = os.path.join(root, "map.txt")
            with open(mapping, "w", encoding="utf-8") as f:
                f.write("# comment\nDeleteSegment deleteSegment\n")
            argv = sys.argv
            try:
                for _ in range(2):
                    sys.argv = ["apply_renames.py", root, "--map", mapping]
                    self.assertEqual(apply_renames.main(), 0)
                sys.argv = ["apply_renames.py", root, "--map", mapping, "--check"]
                self.assertEqual(apply_renames.main(), 0)
            finally:
                sys.argv = argv
            with open(mine, encoding="utf-8") as f:
                self.assertEqual(f.read(), "void deleteSegment(); // 線分\n")
            with open(built, encoding="utf-8") as f:
                self.assertEqual(f.read(), "void DeleteSegment(); // 線分\n")


class ListNames(unittest.TestCase):
    def code(self, src):
        return list_names.split_code(ct.tokenize(src))[0]

    def test_declarations_not_calls(self):
        src = ("class Box { public: int Count() const; static Box Make(int); };\n"
               "int Box::Count() const { return Helper(1); }\n"
               "[[nodiscard]] std::vector<int> ReadAll(const char *p);\n"
               "void f() { Call(2); x = Other(3); if (a > Cmp(b)) {} obj.Method(); }\n")
        names = {n for n, _ in list_names.declared_names(self.code(src))}
        self.assertEqual(names, {"Count", "Make", "ReadAll"})

    def test_types_and_enumerators(self):
        src = "enum class Kind : int { First = 1, Second }; struct Point {}; using Alias = int;\n"
        self.assertEqual(list_names.declared_types(self.code(src)),
                         {"Kind", "First", "Second", "Point", "Alias"})


if __name__ == "__main__":
    unittest.main()
