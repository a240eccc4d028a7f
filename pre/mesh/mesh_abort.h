#pragma once
// Abort flag, busy cursor and internal-error reports shared by the mesh operations.

#include "pre/resources/pre_string_ids.h"

namespace kx::mesh {

// Set by the Cancel button of the wait dialogs; cleared at the start of every run. The dialog
// may run on another thread than the operation, so the flag is atomic.
void setMeshAbortFlag(bool value);
bool MeshAbortFlag();

// Throws kx::UserException when the abort flag is set.
void ThrowIfUserAbort();

// Called from the inner loops: the abort test, then the host is told the run is still busy (it
// never dispatches messages).
void AnimateBusyCursor();

// Reports an internal consistency error (RaiseError code 1, buttons quit, continue and abandon).
// Every answer that returns ends the operation: a half-built mesh is never kept, so Continue is
// treated like Abandon and kx::UserException is thrown.
[[noreturn]] void raiseMeshError(prestr::Id message);

} // namespace kx::mesh
