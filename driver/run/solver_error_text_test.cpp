// Every code the solver can report has the controllers' text: the fixed messages, the file
// errors built from their operation, unit and routine, the driver's own wording of 137, and no
// text for 160 to 166.

#include "driver/run/solver_error_text.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::run {
namespace {

struct TextCase
{
    int code;
    const char *text;
};

std::ostream &operator<<(std::ostream &os, const TextCase &c)
{
    return os << "Code" << c.code;
}

class SolverErrorTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(SolverErrorTextTest, IsTheSameForBothControllers)
{
    EXPECT_EQ(solverErrorText(GetParam().code, ControllerKind::PreProcessor), GetParam().text);
    EXPECT_EQ(solverErrorText(GetParam().code, ControllerKind::Driver), GetParam().text);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Codes, SolverErrorTextTest,
    ::testing::Values(TextCase{100, "有限要素データが生成されていません。"},
                      TextCase{104, "理論的には摩擦角φは０ではいけません。\n０にしたい時は0.001に"
                                    "設定してください。"},
                      TextCase{110, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=3)"},
                      TextCase{112, "ファイルがオープンできません。(ﾌｧｲﾙ番号=3,箇所=DATAFILE)"},
                      TextCase{114, "ファイルの読み書きに失敗しました。(ﾌｧｲﾙ番号=8,箇所=STRINT)"},
                      TextCase{115, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=4,箇所=INOUT)"},
                      TextCase{126, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=4,箇所=REDJN)"},
                      TextCase{141, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=3,箇所=OUTPUT)"},
                      TextCase{151, "ファイルの書き込みに失敗しました。(ﾌｧｲﾙ番号=5,箇所=WIOF)"},
                      TextCase{156, "ファイルの読み込みに失敗しました。(ﾌｧｲﾙ番号=9,箇所=GSI)"},
                      TextCase{136, "メモリが足りません。(箇所=AAVET)"},
                      TextCase{157, "既に解析済みのデータです。"},
                      TextCase{159, "予期しないエラーが発生しました。\n開発元に御連絡下さい。"},
                      TextCase{160, ""}, TextCase{166, ""}, TextCase{99, ""}),
    kx::testing_support::CaseName{});

TEST(SolverErrorTextTest, EveryCodeUpTo159HasText)
{
    for (int code = 100; code <= 159; ++code)
        EXPECT_FALSE(solverErrorText(code, ControllerKind::PreProcessor).empty()) << code;
}

TEST(SolverErrorTextTest, TheDriverWordsNonConvergenceShorter)
{
    EXPECT_EQ(solverErrorText(137, ControllerKind::PreProcessor),
              "現在の設定では収束しません。\n破壊パラメータを大きくするか、荷重増分数を増やして荷重"
              "増分率を減らしてください。");
    EXPECT_EQ(solverErrorText(137, ControllerKind::Driver),
              "今の設定では収束しません。\n破壊パラメータを大きくするか、荷重増分を減らしてくださ"
              "い。");
}

} // namespace
} // namespace kx::run
