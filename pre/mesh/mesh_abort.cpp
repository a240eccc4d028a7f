#include "pre/mesh/mesh_abort.h"

#include "library/errors/error.h"
#include "library/host/host.h"
#include "pre/resources/pre_string_ids.h"

#include <atomic>

namespace kx::mesh {

namespace {
std::atomic<bool> g_abort{false};
} // namespace

const char *meshText(int stringId)
{
    switch (stringId) {
    case msg::Internal:
        return "システム内部にエラーが発生しました。\n開発元に連絡下さい。";
    case msg::Error:
        return prestr::str(prestr::ErrorCaption);
    case msg::Generate:
        return prestr::str(prestr::GenerateTitle);
    case msg::TooAbrupt:
        return "分割密度変化が激しすぎます。処理を中止します。";
    case msg::TwoBodies:
        return "解析対象が２つ以上存在します。\n使用説明書を御読み下さい。";
    case msg::RegionTooFine:
        return "ある解析域内の分割が細かすぎます。\n分割数の最も多い解析域の分割数を減らして\nく"
               "ださい。";
    case msg::TotalTooLarge:
        return "総分割数が許容範囲を越えました。\n全体、あるいは応力の変化があまり生じない箇所"
               "の\n分割数を減らしてください。";
    case msg::TransitionRatio:
        return "向かい合うセグメントの分割数の差が大きすぎます。";
    case msg::BadContact:
        return "不連続面の指定が適切ではありません。";
    case msg::Interrupted:
        return "メッシュ生成を中断しました。";
    default:
        return "";
    }
}

void setMeshAbortFlag(bool value)
{
    g_abort.store(value, std::memory_order_relaxed);
}

bool MeshAbortFlag()
{
    return g_abort.load(std::memory_order_relaxed);
}

void ThrowIfUserAbort()
{
    if (MeshAbortFlag())
        throw UserException();
}

void AnimateBusyCursor()
{
    ThrowIfUserAbort();
    host().stillBusy();
}

void raiseMeshError(int stringId)
{
    RaiseError(err::General, errinfo::general(btn::QuitContinueCancel, stringId));
    throw UserException();
}

} // namespace kx::mesh
