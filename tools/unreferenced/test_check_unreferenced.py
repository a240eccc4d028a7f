#!/usr/bin/env python3
"""Tests of the unreferenced-definition check: python3 tools/unreferenced/test_check_unreferenced.py"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_unreferenced  # noqa: E402

PRODUCT_H = """
#pragma once
int usedFree(int x);
int unusedFree(int x); // declared and defined, called by nobody
int onlyTestsCallIt();
class Shown
{
public:
    Shown(int x);
    ~Shown();
    int value() const { return m_x; }       // used by product code
    int testedOnly() const { return m_x; }  // a member only tests read
    int nobodyReads() const { return m_x; }
    void paint() override;                  // called by the framework
private:
    int m_x;
};
class Orphan
{
public:
    Orphan();
    Orphan(const Orphan &) = default;
};
struct Later;
"""
PRODUCT_CPP = """
#include "a.h"
#define CALL_MACRO() macroOnly()
int macroOnly() { return 1; }
int usedFree(int x) { return x + CALL_MACRO(); }
int unusedFree(int x) { return usedFree(x); }
int onlyTestsCallIt() { return 2; }
Shown::Shown(int x) : m_x(x) {}
Shown::~Shown() {}
void Shown::paint() {}
Orphan::Orphan() {}
int main() { Shown s(usedFree(1)); return s.value(); }
// a comment naming unusedFree() does not use it; "unusedFree()" in a literal neither
"""
TEST_CPP = """
#include "a.h"
int t() { Shown s(1); return s.testedOnly() + onlyTestsCallIt(); }
"""


def check(kept=()):
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "lib", "testing"))
        files = {"lib/a.h": PRODUCT_H, "lib/a.cpp": PRODUCT_CPP, "lib/a_test.cpp": TEST_CPP,
                 "lib/testing/helper.h": "int helperOnlyTestsUse();\n"}
        for name, text in files.items():
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        listed, stale = check_unreferenced.check(root, set(kept))
        return {name for _, _, name in listed}, stale


class Check(unittest.TestCase):
    def test_lists_what_no_product_code_uses(self):
        listed, _ = check()
        self.assertEqual(listed, {"unusedFree", "onlyTestsCallIt", "nobodyReads", "Orphan"})

    def test_kept_names_are_not_listed_and_stale_ones_are_reported(self):
        listed, stale = check(kept=("unusedFree", "usedFree", "gone"))
        self.assertNotIn("unusedFree", listed)
        self.assertEqual(stale, ["gone", "usedFree"])

    def test_the_tree_passes(self):
        root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
        keep = os.path.join(os.path.dirname(os.path.abspath(__file__)), "kept.txt")
        self.assertEqual(check_unreferenced.check(root, check_unreferenced.read_kept(keep)),
                         ([], []))


if __name__ == "__main__":
    unittest.main()
