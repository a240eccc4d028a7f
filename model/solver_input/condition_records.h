#pragma once
// The solver's condition and load records (restraints, point loads, edge loads): the nodal form
// of the conditions and loads that the model holds on key points and segments. Written once
// against the typed file interface: in binary into the solver input, as text (one record per
// line, fixed widths) for the mesh text export and the old plain data files. With a node map,
// every node number n written is replaced by map[n - 1].

#include "library/files/file.h"
#include "model/loads/load_ops.h"
#include "model/model_data.h"

#include <string>
#include <vector>

namespace kx::model {

// Empty when every condition of the store and every load of its split refers to an existing key
// point or segment; otherwise a message naming the first record that does not. The writers below
// require this.
std::string checkConditionReferences(const ModelData &store, const loads::SolverLoads &split);

// Restraint records (pair table, surface restraints node by node, point restraints), ended by
// a record of zeros.
void WriteRestraintRecords(Cfile &out, const ModelData &store,
                           const std::vector<int> *nodeMap = nullptr);
// Point-load records ended by a zero record, then edge-load records (segment loads, then
// arbitrary loads) ended by a zero record, of the step's split loads (loads::splitLoads).
void WriteLoadRecords(Cfile &out, const ModelData &store, const loads::SolverLoads &split,
                      const std::vector<int> *nodeMap = nullptr);

} // namespace kx::model
