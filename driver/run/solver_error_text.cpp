#include "driver/run/solver_error_text.h"

namespace kx::run {

namespace {

enum Kind { Read, Write, ReadWrite, Open };

std::string kindText(Kind k)
{
    switch (k) {
    case Read:
        return "ファイルの読み込みに失敗しました。";
    case Write:
        return "ファイルの書き込みに失敗しました。";
    case ReadWrite:
        return "ファイルの読み書きに失敗しました。";
    case Open:
        return "ファイルがオープンできません。";
    }
    return {};
}

struct FileError
{
    int code;
    Kind kind;
    int unit;
    const char *routine;
};

// Codes 111 to 156: the file operation, its unit and the routine that failed.
constexpr FileError kFileErrors[] = {
    {111, Read, 3, "DATAFILE"},    {112, Open, 3, "DATAFILE"}, {113, ReadWrite, 3, "STRINT"},
    {114, ReadWrite, 8, "STRINT"}, {115, Write, 4, "INOUT"},   {116, ReadWrite, 8, "INOUT"},
    {117, ReadWrite, 3, "TYPOUT"}, {118, Read, 3, "INDOUT"},   {119, Write, 3, "INDOUT"},
    {120, Read, 8, "INDOUT"},      {121, Write, 8, "INDOUT"},  {122, Read, 3, "INLOD"},
    {123, Read, 5, "INLOD"},       {124, Write, 8, "REDJN"},   {125, Read, 8, "REDJN"},
    {126, Read, 4, "REDJN"},       {127, Write, 8, "REDBT"},   {128, Read, 8, "REDBT"},
    {129, Read, 4, "REDBT"},       {130, Read, 8, "PFORM"},    {131, Read, 8, "ELEM8"},
    {132, Read, 8, "ELEJN"},       {138, Read, 8, "OUTPUT"},   {139, Write, 8, "OUTPUT"},
    {140, Read, 3, "OUTPUT"},      {141, Write, 3, "OUTPUT"},  {142, Read, 4, "RESID1"},
    {143, Read, 8, "RESID1"},      {144, Write, 8, "RESID1"},  {145, Read, 4, "RSTINT"},
    {146, Write, 4, "RSTINT"},     {147, Read, 8, "RSTINT"},   {148, Write, 8, "RSTINT"},
    {149, Read, 5, "BTFORCE"},     {150, Read, 3, "CIOFS"},    {151, Write, 5, "WIOF"},
    {152, Read, 8, "WIOF"},        {153, Read, 3, "CSI"},      {154, Read, 8, "CSI"},
    {155, Read, 3, "GSIFM"},       {156, Read, 9, "GSI"},
};

} // namespace

std::string solverErrorText(int code, ControllerKind kind)
{
    switch (code) {
    case 100:
        return "有限要素データが生成されていません。";
    case 101:
        return "最適化が行われていません。";
    case 102:
        return "大気圧が指定されていません。";
    case 103:
        return "材料定数が正しくありません。";
    case 104:
        return "理論的には摩擦角φは０ではいけません。\n０にしたい時は0.001に設定してください。";
    case 105:
        return "ボルトの材料定数が正しくありません。";
    case 106:
        return "梁の材料定数が正しくありません。";
    case 107:
        return "接触面の引張強度は０以上でなくてはなりません。";
    case 108:
        return "拘束データのサイズが小さすぎます。";
    case 109:
        return "境界条件が設定されていません。";
    case 110:
        return kindText(Read) + "(ﾌｧｲﾙ番号=3)";
    case 133:
        return "メモリが足りません。";
    case 134:
        return "力学的変化が生じません。";
    case 135:
        return "作業領域が大きくなりすぎました。メモリが足りません。";
    case 136:
        return "メモリが足りません。(箇所=AAVET)";
    case 137:
        return kind == ControllerKind::Driver
                   ? "今の設定では収束しません。\n破壊パラメータを大きくするか、荷重増分を減らして"
                     "ください。"
                   : "現在の設定では収束しません。\n破壊パラメータを大きくするか、荷重増分数を増や"
                     "して荷重増分率を減らしてください。";
    case 157:
        return "既に解析済みのデータです。";
    case 158:
        return "ファイルがオープンできません。";
    case 159:
        return "予期しないエラーが発生しました。\n開発元に御連絡下さい。";
    default:
        break;
    }
    for (const FileError &e : kFileErrors)
        if (e.code == code)
            return kindText(e.kind) + "(ﾌｧｲﾙ番号=" + std::to_string(e.unit) + ",箇所=" + e.routine +
                   ")";
    return {};
}

} // namespace kx::run
