#pragma once
// The member-set grids' paste rule: a pasted line whose set number lies beyond the sets in use
// adds zeroed sets up to it (the check on OK then refuses the zeros until they are filled). A
// number outside 1..20, or one that names a set already in use, adds nothing, so the grid never
// retries a line for ever.

#include <string>

namespace kx::pre {

// `rows`: the sets in use, raised to the pasted number when it adds sets. True when it did.
bool extendSetsForPaste(const std::string &token, int &rows, int maxRows);

} // namespace kx::pre
