#include "pre/mesh/mesh_abort.h"

#include "library/errors/error.h"
#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "pre/resources/pre_string_ids.h"

#include <atomic>

namespace kx::mesh {

namespace {
std::atomic<bool> g_abort{false};
} // namespace

std::string meshText(int stringId)
{
    switch (stringId) {
    case msg::Internal:
        return kx::text(prestr::InternalError);
    case msg::Error:
        return kx::text(prestr::ErrorCaption);
    case msg::Generate:
        return kx::text(prestr::GenerateTitle);
    case msg::TooAbrupt:
        return kx::text(prestr::DensityChangeTooAbrupt);
    case msg::TwoBodies:
        return kx::text(prestr::SeveralBodies);
    case msg::RegionTooFine:
        return kx::text(prestr::RegionDivisionsTooFine);
    case msg::TotalTooLarge:
        return kx::text(prestr::TotalDivisionsTooMany);
    case msg::TransitionRatio:
        return kx::text(prestr::OppositeDivisionsDiffer);
    case msg::BadContact:
        return kx::text(prestr::ContactSurfacesInvalid);
    case msg::Interrupted:
        return kx::text(prestr::MeshGenerationInterrupted);
    default:
        return {};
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
