// The library's own texts (the resource module's string table). Registered on first use of any
// string table, so they are present without a loadable module.

#include "library/strings/library_strings.h"

#include <iterator>

namespace kx {

namespace {

// clang-format off
const StringEntry kLibraryStrings[] = {
    // The quit question of the error framework.
    {3, "プログラムの終了"},
    {4, "プログラムを終了しますか？\n保存していないデータは失われます。"},
    {5, "原因不明のエラーが発生しました。"},
    // Math library error kinds.
    {6, "関数の引数が定義域の外にあります。"},
    {7, "関数の引数が特異点です。"},
    {8, "計算結果がオーバーフローしました。"},
    {9, "計算結果の精度が一部失われました。"},
    {10, "計算結果の精度がすべて失われました。"},
    {11, "計算結果がアンダーフローしました。"},
    {12, "数学関数のエラー"},
    {13, "引数: "},
    {14, "関数: "},
    // Floating-point exceptions.
    {15, "浮動小数点演算のエラー"},
    {16, "無効な浮動小数点演算です。"},
    {17, "非正規化数が発生しました。"},
    {18, "0 で除算しました。"},
    {19, "浮動小数点演算でオーバーフローが発生しました。"},
    {20, "浮動小数点演算でアンダーフローが発生しました。"},
    {21, "浮動小数点演算の結果が正確ではありません。"},
    {22, "エミュレートされていない浮動小数点命令です。"},
    {23, "負の数の平方根を求めようとしました。"},
    {24, "浮動小数点スタックがオーバーフローしました。"},
    {25, "浮動小数点スタックがアンダーフローしました。"},
    {26, "浮動小数点例外が発生しました。"},
    // Runtime error numbers (and compound-file results of the same sense).
    {27, "引数リストが長すぎます。"},
    {28, "アクセスが拒否されました。ファイルが他で使用中か、読み取り専用の可能性があります。"},
    {29, "ファイルの指定が正しくないか、ファイルが開かれていません。"},
    {30, "リソースのデッドロックが発生するため処理できません。"},
    {31, "数学関数の引数が範囲外です。"},
    {32, "同じ名前のファイルが既に存在します。"},
    {33, "引数が正しくありません。"},
    {34, "開いているファイルが多すぎます。"},
    {35, "ファイルまたはフォルダが見つかりません。"},
    {36, "実行形式のエラーです。"},
    {37, "メモリが不足しています。"},
    {38, "ディスクの空き容量が不足しています。"},
    {39, "結果の値が大きすぎます。"},
    {40, "別のドライブへは移動できません。"},
    // Read and compound-file errors.
    {46, "読み込みエラーです。ファイルの終わりに達しました。"},
    {47, "データを数値に変換できませんでした。"},
    {48, "データの形式または名前が正しくありません。"},
    {49, "ファイルへの書き込みに失敗しました。"},
    {50, "ファイルの操作中にエラーが発生しました。"},
    {51, "\n対象: "},
    {52, "\nモード: "},
    {53, "\n位置: "},
    // Dialog captions and questions of the controls and grids.
    {55, "列の数値書式"},
    {56, "数値の書式"},
    {57, "印刷"},
    {58, "表の印刷"},
    {59, "貼り付けるデータの列数が表の列数と一致しません。\n貼り付けを続けますか？"},
    {60, "先頭行のデータが正しくありません。\n先頭行を飛ばして貼り付けを続けますか？"},
};
// clang-format on

} // namespace

const StringEntry *LibraryStringTable(std::size_t &count)
{
    count = std::size(kLibraryStrings);
    return kLibraryStrings;
}

} // namespace kx
