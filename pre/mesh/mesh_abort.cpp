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
        return prestr::str(prestr::InternalError);
    case msg::Error:
        return prestr::str(prestr::ErrorCaption);
    case msg::Generate:
        return prestr::str(prestr::GenerateTitle);
    case msg::TooAbrupt:
        return prestr::str(prestr::DensityChangeTooAbrupt);
    case msg::TwoBodies:
        return prestr::str(prestr::SeveralBodies);
    case msg::RegionTooFine:
        return prestr::str(prestr::RegionDivisionsTooFine);
    case msg::TotalTooLarge:
        return prestr::str(prestr::TotalDivisionsTooMany);
    case msg::TransitionRatio:
        return prestr::str(prestr::OppositeDivisionsDiffer);
    case msg::BadContact:
        return prestr::str(prestr::ContactSurfacesInvalid);
    case msg::Interrupted:
        return prestr::str(prestr::MeshGenerationInterrupted);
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
