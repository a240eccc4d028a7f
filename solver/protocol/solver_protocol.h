#pragma once
// The contract between the solver and its controllers: command line, window messages, error codes
// and the progress arithmetic. Header-only and free of dependencies so that the pre-processor's
// run dialog and the driver include the same definitions as the solver.

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace kx::solver::protocol {

// Exactly three characters; the solver refuses any other first argument silently.
inline constexpr std::string_view StartToken = "Q2S";
// The solver's iteration log, beside its work files; the controllers keep it after the run.
inline constexpr std::string_view IterationLogName = "iter_inf.txt";
// Written beside the work files before error 109 is sent when the stiffness vanished at a
// freedom: one line "NODE DIRECTION" (1 x, 2 y, 3 rotation), so that the controller can say where
// the model is not held enough. Absent when nothing holds the model at all.
inline constexpr std::string_view MechanismFileExtension = ".PIV";

// Window messages (WM_USER + 1200 ... WM_USER + 1212) and the commands the solver sends.
inline constexpr uint32_t WmUser = 0x400;
inline constexpr uint32_t WmCommand = 0x111; // 273, printed by the end routine
inline constexpr uint32_t WM_SOLV_TEMPFILE = 0x8B0;
inline constexpr uint32_t WM_SOLV_ERROR = 0x8B1;
inline constexpr uint32_t WM_SOLV_MSGBOX = 0x8B2;
inline constexpr uint32_t WM_SOLV_SETSTEPS = 0x8B3;
inline constexpr uint32_t WM_SOLV_SETINCS = 0x8B4;
inline constexpr uint32_t WM_SOLV_SETITERS = 0x8B5;
inline constexpr uint32_t WM_SOLV_NEXTSTEP = 0x8B6;
inline constexpr uint32_t WM_SOLV_NEXTINC = 0x8B7;
inline constexpr uint32_t WM_SOLV_PROGRESS = 0x8B8;
inline constexpr uint32_t WM_SOLV_RESULTSOUT = 0x8B9;
inline constexpr uint32_t WM_SOLV_GETFILEVER = 0x8BA;
inline constexpr uint32_t WM_SOLV_GETRSTVER = 0x8BB;
inline constexpr uint32_t WM_SOLV_GETEXTPMODEL = 0x8BC;
inline constexpr uint32_t WM_SOLV_FINISHED = 0x84C; // WM_USER + 1100, posted by controllers

inline constexpr int32_t IDM_STARTSOLV = 4001;
inline constexpr int32_t IDM_ENDSOLV = 4002;
inline constexpr int32_t IDM_SUCCESSSOLV = 4003;

// Registered by the pre-processor; used only inside it as command ids.
inline constexpr std::string_view StartMessageName = "2DQuivaSolver@Start";
inline constexpr std::string_view EndMessageName = "2DQuivaSolver@End";

// Result layout versions answered to WM_SOLV_GETRSTVER.
inline constexpr int16_t RstVersion40 = 0;
inline constexpr int16_t RstVersion44 = 1;

// The solver takes every positive reply as 44-byte records, the controllers only 1. Both sides
// call this so that a stray value can never make them disagree.
constexpr int recordLengthForRstVersion(int32_t version)
{
    return version > 0 ? 44 : 40;
}

// Error codes: wParam of WM_SOLV_ERROR, string ids of the controllers' tables.
namespace err {
inline constexpr int16_t NoElements = 100;
inline constexpr int16_t NotOptimised = 101;
inline constexpr int16_t NoAtmosphericPressure = 102;
inline constexpr int16_t BadMaterial = 103;
inline constexpr int16_t ZeroFriction = 104;
inline constexpr int16_t BadBolt = 105;
inline constexpr int16_t BadBeam = 106;
inline constexpr int16_t BadJoint = 107;
inline constexpr int16_t TooManyPrescribed = 108;
inline constexpr int16_t NoRestraint = 109;
inline constexpr int16_t MeshRead = 110;
inline constexpr int16_t DataFileRead = 111;
inline constexpr int16_t DataFileOpen = 112;
inline constexpr int16_t StrintMesh = 113;
inline constexpr int16_t StrintResult = 114;
inline constexpr int16_t InoutState = 115;
inline constexpr int16_t InoutResult = 116;
inline constexpr int16_t TypoutResult = 117;
inline constexpr int16_t IndoutMeshRead = 118;
inline constexpr int16_t IndoutMeshWrite = 119;
inline constexpr int16_t IndoutResultRead = 120;
inline constexpr int16_t IndoutResultWrite = 121;
inline constexpr int16_t InlodMesh = 122;
inline constexpr int16_t InlodExcavation = 123;
inline constexpr int16_t RedjnWrite = 124;
inline constexpr int16_t RedjnRead = 125;
inline constexpr int16_t RedjnState = 126;
inline constexpr int16_t RedbtWrite = 127;
inline constexpr int16_t RedbtRead = 128;
inline constexpr int16_t RedbtState = 129;
inline constexpr int16_t PformRead = 130;
inline constexpr int16_t Elem8Read = 131;
inline constexpr int16_t EleJnRead = 132;
inline constexpr int16_t NoMemory = 133;
inline constexpr int16_t NoLoad = 134;
inline constexpr int16_t WorkAreaTooLarge = 135; // never sent
inline constexpr int16_t SkylineMemory = 136;
inline constexpr int16_t NotConverged = 137;
inline constexpr int16_t OutputResultRead = 138;
inline constexpr int16_t OutputResultWrite = 139;
inline constexpr int16_t OutputMeshRead = 140;
inline constexpr int16_t OutputMeshWrite = 141;
inline constexpr int16_t Resid1State = 142;
inline constexpr int16_t Resid1ResultRead = 143;
inline constexpr int16_t Resid1ResultWrite = 144;
inline constexpr int16_t RstintStateRead = 145;
inline constexpr int16_t RstintStateWrite = 146;
inline constexpr int16_t RstintResultRead = 147;
inline constexpr int16_t RstintResultWrite = 148;
inline constexpr int16_t BtforceRead = 149;
inline constexpr int16_t CiofsRead = 150;
inline constexpr int16_t WiofWrite = 151;
inline constexpr int16_t WiofRead = 152;
inline constexpr int16_t CsiMesh = 153;
inline constexpr int16_t CsiResult = 154;
inline constexpr int16_t GsifmRead = 155;
inline constexpr int16_t GsiRead = 156;
inline constexpr int16_t AlreadyAnalysed = 157;
inline constexpr int16_t CannotOpen = 158;
inline constexpr int16_t Unexpected = 159;
inline constexpr int16_t StnintMesh = 160;
inline constexpr int16_t StnoutFile = 162;
inline constexpr int16_t OutputStrainRead = 163;
inline constexpr int16_t ExtendedRead = 164;
inline constexpr int16_t ExtendedStep = 166;
} // namespace err

// Work units of one load increment (SETNITR).
constexpr int32_t iterationWorkUnits(int32_t neq, int32_t nelem, int32_t miter)
{
    const int32_t m = miter == 1 ? 1 : (10 * miter - 10) / 3;
    return (neq + 4 * nelem) * m;
}

// Absolute position at the start of iteration iiter >= 2 (PRGSET).
constexpr int32_t iterationStartPosition(int32_t neq, int32_t nelem, int32_t miter, int32_t iiter)
{
    return ((7 * miter - 7) / 3 + iiter - 2) * (neq + 4 * nelem);
}

// The controllers' progress counters and the percentage they show.
struct ProgressCounters
{
    int32_t n1 = 1; // steps of this run
    int32_t n2 = 1; // load increments of the current step
    int32_t n3 = 1; // work units of one increment
    int32_t k1 = 0; // steps finished
    int32_t k2 = 0; // increments started
    int32_t k3 = 0; // work units done

    // Applies one solver message; returns true when the display is to be refreshed.
    bool apply(uint32_t msg, int32_t wParam, int32_t lParam)
    {
        switch (msg) {
        case WM_SOLV_SETSTEPS:
            n1 = wParam;
            k1 = 0;
            return true;
        case WM_SOLV_SETINCS:
            n2 = wParam;
            k2 = 0;
            k3 = 0;
            return true;
        case WM_SOLV_SETITERS:
            n3 = lParam;
            k3 = 0;
            return true;
        case WM_SOLV_NEXTSTEP:
            ++k1;
            return false;
        case WM_SOLV_NEXTINC:
            ++k2;
            return true;
        case WM_SOLV_PROGRESS:
            if (lParam != 0)
                k3 = lParam;
            else if (wParam != 0)
                k3 += (7 * wParam - 7) / 3;
            else
                ++k3;
            return true;
        default:
            return false;
        }
    }

    // Completed fraction; a zero total (never sent by the solver) counts as one so that the
    // display stays finite.
    double fraction() const
    {
        const double t1 = std::max(n1, 1);
        const double t2 = t1 * std::max(n2, 1);
        const double t3 = t2 * std::max(n3, 1);
        return k1 / t1 + std::max(k2 - 1, 0) / t2 + std::min(k3, std::max(n3, 1)) / t3;
    }

    // The pre-processor keeps the fraction in single precision before truncating.
    int percentSingle() const { return static_cast<int>(static_cast<float>(fraction()) * 100.0f); }
    int percent() const { return static_cast<int>(static_cast<long double>(fraction()) * 100.0L); }
};

} // namespace kx::solver::protocol
