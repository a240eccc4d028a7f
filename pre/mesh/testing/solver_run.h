#pragma once
// A saved model analysed by the Solver program, as the controllers hand it over: its solver
// input is copied out of the model file into a work folder and the program runs there.

#include "model/file/model_file.h"
#include "model/model_data.h"
#include "platform/testing/temp_dir.h"

#include <optional>
#include <string>

namespace kx::mesh::testing {

// The base name of the work files the controllers give the Solver.
inline constexpr const char *kWorkBase = "~KX00001";

// Writes `st` to `path` as a new file in the example view and layout `version`.
model::file::WriteResult writeNewModelFile(model::ModelData &st, const std::string &path,
                                           int version = model::file::WriteOptions{}.writeVersion);

// Copies the solver input (DAT, MSH) of the model file into `dir` as the work files; false when
// the file or one of its streams cannot be read.
bool copySolverInput(const std::string &model, const testing_support::TempDir &dir);

// Runs the Solver over the work files in `dir`, reporting to window `handle` ("0": none); its
// exit code, nothing when it did not start or did not end within a minute.
std::optional<int> runSolver(const testing_support::TempDir &dir, const std::string &handle = "0");

// Both: true when the Solver ran the model file's input to its end without an error.
bool solveModelFile(const std::string &model, const testing_support::TempDir &dir);

} // namespace kx::mesh::testing
