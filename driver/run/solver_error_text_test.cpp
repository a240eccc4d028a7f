// Every code the solver can report has the controllers' text, each written out here as the
// controllers' table has it: the fixed messages, the file errors built from their operation,
// unit and routine, the driver's own wording of 137, and no text for 160 to 166.

#include "driver/run/solver_error_text.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::run {
namespace {

// A solver code with the complete text expected for it; an empty text means that solverErrorText
// must return an empty string.
struct TextCase
{
    int code;
    const char *text;
};

// GoogleTest uses this to print a failing case, for example as Code110; without a printer it would
// show the bytes of the struct.
std::ostream &operator<<(std::ostream &os, const TextCase &c)
{
    return os << "Code" << c.code;
}

class SolverErrorTextTest : public ::testing::TestWithParam<TextCase>
{
};

// Runs once for each TextCase and asks for both controllers, so only codes with a shared wording
// can be listed below. That is why 137 is absent there and has a test of its own.
TEST_P(SolverErrorTextTest, IsTheSameForBothControllers)
{
    // The returned std::string is compared with the literal by content, not by address.
    EXPECT_EQ(solverErrorText(GetParam().code, ControllerKind::PreProcessor), GetParam().text);
    EXPECT_EQ(solverErrorText(GetParam().code, ControllerKind::Driver), GetParam().text);
}

using kx::testing_support::operator<<;
// The codes and texts are literals, not taken from the err constants or the string table, so a
// changed code value, string, unit or routine fails here. Code 99 lies just below the first code
// with a text, and 160 to 166 check that codes without a text stay empty. A new row in kCodes
// needs its case here too, unless the controllers word it differently.
INSTANTIATE_TEST_SUITE_P(
    Codes, SolverErrorTextTest,
    ::testing::Values(
        TextCase{99, ""}, TextCase{100, "有限要素データが生成されていません。"},
        TextCase{101, "最適化が行われていません。"}, TextCase{102, "大気圧が指定されていません。"},
        TextCase{103, "材料定数が正しくありません。"},
        TextCase{104,
                 "理論的には摩擦角φは０ではいけません。\n０にしたい時は0.001に設定してください。"},
        TextCase{105, "ボルトの材料定数が正しくありません。"},
        TextCase{106, "梁の材料定数が正しくありません。"},
        TextCase{107, "接触面の引張強度は０以上でなくてはなりません。"},
        TextCase{108, "拘束データのサイズが小さすぎます。"},
        TextCase{109, "境界条件が設定されていません。"},
        TextCase{110, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=3)"},
        TextCase{111, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=3,箇所=DATAFILE)"},
        TextCase{112, "ファイルがオープンできません。(ﾌｧｲﾙ番号=3,箇所=DATAFILE)"},
        TextCase{113, "ファイルの読み書きに失敗しました。(ﾌｧｲﾙ番号=3,箇所=STRINT)"},
        TextCase{114, "ファイルの読み書きに失敗しました。(ﾌｧｲﾙ番号=8,箇所=STRINT)"},
        TextCase{115, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=4,箇所=INOUT)"},
        TextCase{116, "ファイルの読み書きに失敗しました。(ﾌｧｲﾙ番号=8,箇所=INOUT)"},
        TextCase{117, "ファイルの読み書きに失敗しました。(ﾌｧｲﾙ番号=3,箇所=TYPOUT)"},
        TextCase{118, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=3,箇所=INDOUT)"},
        TextCase{119, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=3,箇所=INDOUT)"},
        TextCase{120, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=INDOUT)"},
        TextCase{121, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=INDOUT)"},
        TextCase{122, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=3,箇所=INLOD)"},
        TextCase{123, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=5,箇所=INLOD)"},
        TextCase{124, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=REDJN)"},
        TextCase{125, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=REDJN)"},
        TextCase{126, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=4,箇所=REDJN)"},
        TextCase{127, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=REDBT)"},
        TextCase{128, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=REDBT)"},
        TextCase{129, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=4,箇所=REDBT)"},
        TextCase{130, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=PFORM)"},
        TextCase{131, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=ELEM8)"},
        TextCase{132, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=ELEJN)"},
        TextCase{133, "メモリが足りません。"}, TextCase{134, "力学的変化が生じません。"},
        TextCase{135, "作業領域が大きくなりすぎました。メモリが足りません。"},
        TextCase{136, "メモリが足りません。(箇所=AAVET)"},
        TextCase{138, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=OUTPUT)"},
        TextCase{139, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=OUTPUT)"},
        TextCase{140, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=3,箇所=OUTPUT)"},
        TextCase{141, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=3,箇所=OUTPUT)"},
        TextCase{142, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=4,箇所=RESID1)"},
        TextCase{143, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=RESID1)"},
        TextCase{144, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=RESID1)"},
        TextCase{145, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=4,箇所=RSTINT)"},
        TextCase{146, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=4,箇所=RSTINT)"},
        TextCase{147, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=RSTINT)"},
        TextCase{148, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=RSTINT)"},
        TextCase{149, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=5,箇所=BTFORCE)"},
        TextCase{150, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=3,箇所=CIOFS)"},
        TextCase{151, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=5,箇所=WIOF)"},
        TextCase{152, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=WIOF)"},
        TextCase{153, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=3,箇所=CSI)"},
        TextCase{154, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=8,箇所=CSI)"},
        TextCase{155, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=3,箇所=GSIFM)"},
        TextCase{156, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=9,箇所=GSI)"},
        TextCase{157, "既に解析済みのデータです。"},
        TextCase{158, "ファイルがオープンできません。"},
        TextCase{159, "予期しないエラーが発生しました。\n開発元に御連絡下さい。"},
        TextCase{160, ""}, TextCase{161, ""}, TextCase{162, ""}, TextCase{163, ""},
        TextCase{164, ""}, TextCase{165, ""}, TextCase{166, ""}),
    kx::testing_support::CaseName{});

// Checks for gaps only, not for wording. The range includes 104, which solverErrorText answers
// outside kCodes, and 137, which the cases above leave out. One controller is enough here: the
// driver's own text for 137 is checked in the next test.
TEST(SolverErrorTextTest, EveryCodeUpTo159HasText)
{
    for (int code = 100; code <= 159; ++code)
        EXPECT_FALSE(solverErrorText(code, ControllerKind::PreProcessor).empty()) << code;
}

// The two calls take different paths: the pre-processor's text comes from the row in kCodes, the
// driver's from the early return in solverErrorText. Both are compared in full, so exchanged texts
// would fail as well.
TEST(SolverErrorTextTest, TheDriverWordsNonConvergenceShorter)
{
    // Adjacent literals are joined without a separator, so the breaks within the sentence add
    // nothing to the expected text; the only line break is the \n.
    EXPECT_EQ(solverErrorText(137, ControllerKind::PreProcessor),
              "現在の設定では収束しません。\n破壊パラメータを大きくするか、荷重増分数を増やして荷重"
              "増分率を減らしてください。");
    // Besides its different opening, this text only advises reducing the load increment, while the
    // pre-processor's also mentions raising the number of increments.
    EXPECT_EQ(solverErrorText(137, ControllerKind::Driver),
              "今の設定では収束しません。\n破壊パラメータを大きくするか、荷重増分を減らしてくださ"
              "い。");
}

} // namespace
} // namespace kx::run
