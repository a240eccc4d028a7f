#pragma once
// Reads one construction step back from the solver input ("Quiva.DAT" from the offset that
// "Quiva.MSH" gives) into the store: header, materials, member sets, the model part, group
// tables and the step's mesh. Every count, index, offset and length is checked against the
// store's capacities and the bytes that exist: a damaged stream is a FormatError. Restraint and
// load records beyond the capacities the registry sets are left out and counted instead.

#include "library/files/file.h"
#include "model/model_data.h"
#include "model/solver_input/prefout.h"
#include "platform/formats/byte_cursor.h"

namespace kx::model::file {

struct StepHeaderValues
{
    int openNodes = 0; // NOPEN
    int infinite = 0;  // NINFE
    int contact = 0;   // NJOIN
    int wire = 0;      // NBOLT
    int beam = 0;      // NBEAM
    // Restraint and load records beyond the store's capacities (M_0, M_1, M_x): read past and
    // left out; the store holds the ones that fit.
    int recordsLeftOut = 0;
};

// Binary solver input (streams, binary data sets) or the text of a text data set.
enum class DatForm { Binary, Text };

// Reads step `store.CurrentStep`. `docVersion` selects the layout (below 5, 5, 6 and above).
void ReadStepData(model::ModelData &store, ByteView dat, ByteView msh, int docVersion,
                  model::SolverView *view, StepHeaderValues *values = nullptr,
                  DatForm form = DatForm::Binary);

// The same from the text data file of an old plain set, positioned by the offsets of the binary
// `msh`. `context` names the file in errors.
void ReadStepData(model::ModelData &store, Cfile &dat, const std::string &context, const Bytes &msh,
                  int docVersion, model::SolverView *view, StepHeaderValues *values = nullptr);

// Number of the step written last (record 0), checked to lie in 1..20.
int ReadStepCount(ByteView msh);

} // namespace kx::model::file
