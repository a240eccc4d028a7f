/*
 * Lets long mesh operations be cancelled: one side sets a shared flag, and the working loops poll
 * it and leave by throwing UserException.
 */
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

void setMeshAbortFlag(bool value)
{
    // Relaxed order is enough because the flag publishes no other data.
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
    // Tested first, so a cancelled run throws without reporting to the host.
    ThrowIfUserAbort();
    host().stillBusy();
}

void raiseMeshError(prestr::Id message)
{
    // The report carries its text by number, as every general error does.
    RaiseError(err::General, errinfo::general(btn::QuitContinueCancel, textNumber(message)));
    throw UserException();
}

} // namespace kx::mesh
