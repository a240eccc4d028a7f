// The run's texts, registered as their own module at their first use.

#include "driver/run/run_strings.h"

#include <iterator>
#include <mutex>

namespace kx::run {

namespace {

// clang-format off
const StringEntry kRunStrings[] = {
    {runstr::DriverStartFailed, "Solver の起動に失敗しました。"},
    {runstr::PreStartFailed, "ソルバーの起動に失敗しました。以下のファイルを確認してください。\nSolver：%s\nData:%s"},
    {runstr::WorkFilesFailed, "解析用の作業ファイルを作成できません。\n%s"},
    {runstr::StoreFailed, "解析結果をモデルファイルに保存できませんでした。\n%s"},
    {runstr::Hung, "ソルバーが応答しないため終了させました。"},
    {runstr::LinkBroken, "ソルバーとの通信が途中で途切れたため、ソルバーを終了させました。"},
    {runstr::Signalled, "ソルバーが異常終了しました。(シグナル %d)"},
    {runstr::EndedEarly, "ソルバーが解析を終えずに終了しました。(終了コード %d)"},
    {runstr::ModelReadOnly, "モデルファイルが読み取り専用のため、解析結果を保存できません。解析は行いませんでした。\n%s"},
    {runstr::ModelFolderReadOnly, "モデルファイルのあるフォルダに書き込めないため、解析結果をモデルファイルに保存できません。解析は行いませんでした。\nフォルダ: %s"},
    {runstr::StoppedProcess, "ソルバーが一時停止されたまま %d 秒間応答しないため終了させました。"},
};
// clang-format on

} // namespace

std::string runText(int id)
{
    static std::once_flag registered;
    std::call_once(registered, [] { registerStringTable(RunTextModule, kRunStrings); });
    return LoadStringFrom(id, RunTextModule);
}

} // namespace kx::run
