#include "driver/run/solver_error_text.h"

#include "driver/resources/driver_string_ids.h"
#include "library/strings/string_table.h"

namespace kx::run {

namespace {

enum Kind { Read, Write, ReadWrite, Open };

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
    return {};
}

struct FileError
{
    int code;
    Kind kind;
    int unit;
    const char *routine;
};

// Codes 111 to 156: the file operation, its unit and the routine that failed.
constexpr FileError kFileErrors[] = {
    {111, Read, 3, "DATAFILE"},    {112, Open, 3, "DATAFILE"}, {113, ReadWrite, 3, "STRINT"},
    {114, ReadWrite, 8, "STRINT"}, {115, Write, 4, "INOUT"},   {116, ReadWrite, 8, "INOUT"},
    {117, ReadWrite, 3, "TYPOUT"}, {118, Read, 3, "INDOUT"},   {119, Write, 3, "INDOUT"},
    {120, Read, 8, "INDOUT"},      {121, Write, 8, "INDOUT"},  {122, Read, 3, "INLOD"},
    {123, Read, 5, "INLOD"},       {124, Write, 8, "REDJN"},   {125, Read, 8, "REDJN"},
    {126, Read, 4, "REDJN"},       {127, Write, 8, "REDBT"},   {128, Read, 8, "REDBT"},
    {129, Read, 4, "REDBT"},       {130, Read, 8, "PFORM"},    {131, Read, 8, "ELEM8"},
    {132, Read, 8, "ELEJN"},       {138, Read, 8, "OUTPUT"},   {139, Write, 8, "OUTPUT"},
    {140, Read, 3, "OUTPUT"},      {141, Write, 3, "OUTPUT"},  {142, Read, 4, "RESID1"},
    {143, Read, 8, "RESID1"},      {144, Write, 8, "RESID1"},  {145, Read, 4, "RSTINT"},
    {146, Write, 4, "RSTINT"},     {147, Read, 8, "RSTINT"},   {148, Write, 8, "RSTINT"},
    {149, Read, 5, "BTFORCE"},     {150, Read, 3, "CIOFS"},    {151, Write, 5, "WIOF"},
    {152, Read, 8, "WIOF"},        {153, Read, 3, "CSI"},      {154, Read, 8, "CSI"},
    {155, Read, 3, "GSIFM"},       {156, Read, 9, "GSI"},
};

} // namespace

std::string solverErrorText(int code, ControllerKind kind)
{
    switch (code) {
    case 100:
        return kx::text(driverstr::SolverNoMesh);
    case 101:
        return kx::text(driverstr::SolverNotOptimised);
    case 102:
        return kx::text(driverstr::SolverNoAtmosphericPressure);
    case 103:
        return kx::text(driverstr::SolverBadMaterial);
    case 104:
        return kx::text(driverstr::SolverZeroFriction);
    case 105:
        return kx::text(driverstr::SolverBadBoltMaterial);
    case 106:
        return kx::text(driverstr::SolverBadBeamMaterial);
    case 107:
        return kx::text(driverstr::SolverNegativeTensileStrength);
    case 108:
        return kx::text(driverstr::SolverRestraintsTooSmall);
    case 109:
        return kx::text(driverstr::SolverNoBoundary);
    case 110:
        return kindText(Read) + kx::text(driverstr::FileUnitThree);
    case 133:
        return kx::text(driverstr::SolverOutOfMemory);
    case 134:
        return kx::text(driverstr::SolverNoChange);
    case 135:
        return kx::text(driverstr::SolverWorkAreaTooLarge);
    case 136:
        return kx::text(driverstr::SolverOutOfMemoryAavet);
    case 137:
        return kind == ControllerKind::Driver ? kx::text(driverstr::SolverNotConverging)
                                              : kx::text(driverstr::SolverNotConvergingPre);
    case 157:
        return kx::text(driverstr::SolverAlreadyAnalysed);
    case 158:
        return kx::text(driverstr::SolverFileOpenFailed);
    case 159:
        return kx::text(driverstr::SolverUnexpected);
    default:
        break;
    }
    for (const FileError &e : kFileErrors)
        if (e.code == code)
            return kindText(e.kind) + kx::text(driverstr::FileUnitLabel) + std::to_string(e.unit) +
                   kx::text(driverstr::RoutineLabel) + e.routine + ")";
    return {};
}

std::string solverStringText(int id, ControllerKind kind)
{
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
