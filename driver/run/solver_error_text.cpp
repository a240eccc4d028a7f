/*
 * Turns a solver error code into the text a controller shows. solverErrorText settles two special
 * codes itself, then searches the constant table kCodes, whose rows hold either a string id or the
 * parts from which a file error is put together. solverStringText asks it first and falls back on
 * the driver's string table, so an error code wins over an equal string id. mechanismText stands
 * apart: it reads a node and a direction from a small file. They keep no state between calls, and
 * an empty string means that there is no text.
 */
#include "driver/run/solver_error_text.h"

#include "driver/resources/driver_string_ids.h"
#include "library/strings/string_table.h"
#include "library/strings/text_format.h"
#include "model/resources/model_string_ids.h"
#include "platform/files/regular_file.h"
#include "solver/protocol/solver_protocol.h"

#include <cstdint>
#include <optional>
#include <sstream>
#include <vector>

namespace kx::run {

namespace {

enum Kind { Read, Write, ReadWrite, Open };

// The opening sentence of a file error; solverErrorText appends the bracket with the unit and,
// where the row has one, the routine.
std::string kindText(Kind k)
{
    switch (k) {
    case Read:
        return kx::text(driverstr::FileReadFailed);
    case Write:
        return kx::text(driverstr::FileWriteFailed);
    case ReadWrite:
        return kx::text(driverstr::FileReadWriteFailed);
    case Open:
        return kx::text(driverstr::SolverFileOpenFailed);
    }
    // Reached only by a value outside Kind. Without a default label a compiler can warn when a new
    // enumerator has no case.
    return {};
}

namespace err = solver::protocol::err;

// A code's text: a fixed text, or a file error told by its operation, unit and routine (no
// routine: the unit alone).
struct CodeText
{
    int16_t code;
    // When set, it is the whole text and the fields below are not read; when empty, they make up
    // the text.
    std::optional<driverstr::Id> text;
    Kind kind = Read;
    int unit = 0;
    const char *routine = nullptr;
};

constexpr CodeText fixed(int16_t code, driverstr::Id text)
{
    return {code, text};
}
// Only the pointer to the routine's name is kept, so it must outlive the table, as a string
// literal does.
constexpr CodeText file(int16_t code, Kind kind, int unit, const char *routine)
{
    return {code, std::nullopt, kind, unit, routine};
}

// Every code with a text but 104 (the model's); the others (160 to 166) have none.
constexpr CodeText kCodes[] = {
    fixed(err::NoElements, driverstr::SolverNoMesh),
    fixed(err::NotOptimised, driverstr::SolverNotOptimised),
    fixed(err::NoAtmosphericPressure, driverstr::SolverNoAtmosphericPressure),
    fixed(err::BadMaterial, driverstr::SolverBadMaterial),
    fixed(err::BadBolt, driverstr::SolverBadBoltMaterial),
    fixed(err::BadBeam, driverstr::SolverBadBeamMaterial),
    fixed(err::BadJoint, driverstr::SolverNegativeTensileStrength),
    fixed(err::TooManyPrescribed, driverstr::SolverRestraintsTooSmall),
    fixed(err::NoRestraint, driverstr::SolverNoBoundary),
    file(err::MeshRead, Read, 3, nullptr),
    file(err::DataFileRead, Read, 3, "DATAFILE"),
    file(err::DataFileOpen, Open, 3, "DATAFILE"),
    file(err::StrintMesh, ReadWrite, 3, "STRINT"),
    file(err::StrintResult, ReadWrite, 8, "STRINT"),
    file(err::InoutState, Write, 4, "INOUT"),
    file(err::InoutResult, ReadWrite, 8, "INOUT"),
    file(err::TypoutResult, ReadWrite, 3, "TYPOUT"),
    file(err::IndoutMeshRead, Read, 3, "INDOUT"),
    file(err::IndoutMeshWrite, Write, 3, "INDOUT"),
    file(err::IndoutResultRead, Read, 8, "INDOUT"),
    file(err::IndoutResultWrite, Write, 8, "INDOUT"),
    file(err::InlodMesh, Read, 3, "INLOD"),
    file(err::InlodExcavation, Read, 5, "INLOD"),
    file(err::RedjnWrite, Write, 8, "REDJN"),
    file(err::RedjnRead, Read, 8, "REDJN"),
    file(err::RedjnState, Read, 4, "REDJN"),
    file(err::RedbtWrite, Write, 8, "REDBT"),
    file(err::RedbtRead, Read, 8, "REDBT"),
    file(err::RedbtState, Read, 4, "REDBT"),
    file(err::PformRead, Read, 8, "PFORM"),
    file(err::Elem8Read, Read, 8, "ELEM8"),
    file(err::EleJnRead, Read, 8, "ELEJN"),
    fixed(err::NoMemory, driverstr::SolverOutOfMemory),
    fixed(err::NoLoad, driverstr::SolverNoChange),
    fixed(err::WorkAreaTooLarge, driverstr::SolverWorkAreaTooLarge),
    fixed(err::SkylineMemory, driverstr::SolverOutOfMemoryAavet),
    fixed(err::NotConverged, driverstr::SolverNotConvergingPre), // the driver's: below
    file(err::OutputResultRead, Read, 8, "OUTPUT"),
    file(err::OutputResultWrite, Write, 8, "OUTPUT"),
    file(err::OutputMeshRead, Read, 3, "OUTPUT"),
    file(err::OutputMeshWrite, Write, 3, "OUTPUT"),
    file(err::Resid1State, Read, 4, "RESID1"),
    file(err::Resid1ResultRead, Read, 8, "RESID1"),
    file(err::Resid1ResultWrite, Write, 8, "RESID1"),
    file(err::RstintStateRead, Read, 4, "RSTINT"),
    file(err::RstintStateWrite, Write, 4, "RSTINT"),
    file(err::RstintResultRead, Read, 8, "RSTINT"),
    file(err::RstintResultWrite, Write, 8, "RSTINT"),
    file(err::BtforceRead, Read, 5, "BTFORCE"),
    file(err::CiofsRead, Read, 3, "CIOFS"),
    file(err::WiofWrite, Write, 5, "WIOF"),
    file(err::WiofRead, Read, 8, "WIOF"),
    file(err::CsiMesh, Read, 3, "CSI"),
    file(err::CsiResult, Read, 8, "CSI"),
    file(err::GsifmRead, Read, 3, "GSIFM"),
    file(err::GsiRead, Read, 9, "GSI"),
    fixed(err::AlreadyAnalysed, driverstr::SolverAlreadyAnalysed),
    fixed(err::CannotOpen, driverstr::SolverFileOpenFailed),
    fixed(err::Unexpected, driverstr::SolverUnexpected),
};

} // namespace

std::string solverErrorText(int code, ControllerKind kind)
{
    // Must come before the table search: the table's row for NotConverged holds the
    // pre-processor's wording and would be returned to the driver too.
    if (code == err::NotConverged && kind == ControllerKind::Driver)
        return kx::text(driverstr::SolverNotConverging);
    // The model's check refuses such an angle before a run in the same words.
    if (code == err::ZeroFriction)
        return kx::text(modelstr::ZeroFriction);
    // The first matching row wins, so a second row for the same code would never be reached.
    for (const CodeText &c : kCodes) {
        // The row's 16-bit code is widened to int for this test, so a `code` outside the 16-bit
        // range matches no row instead of being cut down to one that exists.
        if (c.code != code)
            continue;
        if (c.text)
            return kx::text(*c.text);
        // This ending already contains its unit number and c.unit is not read, so a row without a
        // routine has to be one for unit 3.
        if (!c.routine)
            return kindText(c.kind) + kx::text(driverstr::FileUnitThree);
        // Read, 8 and "PFORM" give the read failure's sentence and then (ﾌｧｲﾙ番号=8,箇所=PFORM). The
        // labels bring the opening bracket and the comma; only the closing bracket is added here.
        return kindText(c.kind) + kx::text(driverstr::FileUnitLabel) + std::to_string(c.unit) +
               kx::text(driverstr::RoutineLabel) + c.routine + ")";
    }
    return {};
}

// Accepts two whole numbers, a node from 1 up and a direction from 1 to 3. On an empty result
// SolverRun::handleMessage shows the fixed text of the code instead.
std::string mechanismText(const std::string &mechanismFile)
{
    constexpr std::uint64_t kLongest = 64;
    std::vector<std::uint8_t> bytes;
    if (platform::readRegularFile(mechanismFile, kLongest, bytes) != 0)
        return {};
    // The bytes have no terminating zero, so their length is passed along.
    std::istringstream in(std::string(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    int node = 0, direction = 0;
    // The bounds on direction also keep the index below inside its three entries: "12 3" gives
    // node 12 and directions[2], the rotation.
    if (!(in >> node >> direction) || node < 1 || direction < 1 || direction > 3)
        return {};
    const driverstr::Id directions[] = {driverstr::DirectionX, driverstr::DirectionY,
                                        driverstr::DirectionRotation};
    // The temporary text lives until the end of this whole expression, so the pointer from c_str()
    // stays valid during the call.
    return kx::formatText(driverstr::SolverMechanism, node,
                          kx::text(directions[direction - 1]).c_str());
}

std::string solverStringText(int id, ControllerKind kind)
{
    // Asked first because the wording can depend on `kind`, and because file errors are put
    // together from parts instead of being read from one table entry.
    if (std::string text = solverErrorText(id, kind); !text.empty())
        return text;
    std::size_t count = 0;
    const StringEntry *entries = driverstr::table(count);
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].id == id)
            return entries[i].text;
    return {};
}

} // namespace kx::run
