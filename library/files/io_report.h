#pragma once
// Reports a failure of the C runtime (error code 12) from the current errno.

#include "library/errors/error.h"

namespace kx::files {

// The error texts know the runtime error numbers of the original platform; Linux numbers of the
// same sense (a read-only file system, a path through a file, a full quota) are reported as
// those. Returns RaiseError's result.
int reportIoError(ErrorInfo info);

} // namespace kx::files
