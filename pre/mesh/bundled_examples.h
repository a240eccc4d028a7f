#pragma once
// The example models that make_examples writes, each step's mesh made as the user makes it: the
// generation run (生成), then the decision's renumbering (決定), after which alone a mesh is the
// model's. Each step's nodes are numbered on their own; the solver carries a step into the next
// through the element groups, not the node numbers.

#include <iosfwd>
#include <string>

namespace kx::mesh {

// Writes every example into `folder` (which must exist); each failure is told on `errors`.
// True when all were written.
bool writeBundledExamples(const std::string &folder, std::ostream &errors);

} // namespace kx::mesh
