#pragma once
// Layout of the result file (".RST", stream "Quiva.RST"): fixed-length records numbered from 1,
// a step directory in records 2..21 and the step blocks from record 43. Written by the solver,
// read by the solver's restarts, the post-processor and the dump tool. Values are little-endian
// (I2, I4, R4 as in the solver input).

#include <cstdint>

namespace kx::rst {

inline constexpr int RecordLength40 = 40;
inline constexpr int RecordLength44 = 44;

inline constexpr int32_t directoryRecord(int32_t step)
{
    return step + 1;
} // steps 1..20
inline constexpr int32_t Step1Base = 42; // the first step block starts at record 43
inline constexpr int DirectoryWords = 5; // base, end types, end node map, end stresses, end displ.
inline constexpr int DirBase = 0;
inline constexpr int DirEndTypes = 1;
inline constexpr int DirEndNodeMap = 2;
inline constexpr int DirEndStresses = 3;
inline constexpr int DirEndDisplacements = 4;

inline constexpr int TypesPerRecord = 20;         // I2 element types
inline constexpr int NodeMapPerRecord = 20;       // I2 previous node numbers
inline constexpr int DisplacementsPerRecord = 10; // R4, x then y of five nodes

// Stress-block records, byte offsets.
// Continuum point: I4 state, R4 hardening, R4 xx, yy, xy, zz; at step end also x, y, s1, s3.
inline constexpr int ContState = 0;
inline constexpr int ContKappa = 4;
inline constexpr int ContStress = 8; // four R4
inline constexpr int ContX = 24;
inline constexpr int ContY = 28;
inline constexpr int ContMajor = 32;
inline constexpr int ContMinor = 36;
inline constexpr int ContinuumWords = 10;
// Bolt point: R4 axial stress (R4 axial force, x, y written by the stress update).
inline constexpr int BoltStress = 0;
inline constexpr int BoltForce = 4;
inline constexpr int BoltX = 8;
inline constexpr int BoltY = 12;
// Joint point: I4 state, R4 shear, R4 normal, R4 x, R4 y.
inline constexpr int JointState = 0;
inline constexpr int JointShear = 4;
inline constexpr int JointNormal = 8;
inline constexpr int JointX = 12;
inline constexpr int JointY = 16;
// Beam: six R4 end displacements, then N, M at mid-length, xm, ym and (44-byte files) Q.
inline constexpr int BeamEndDisplacements = 0;
inline constexpr int BeamAxial = 24;
inline constexpr int BeamMoment = 28;
inline constexpr int BeamX = 32;
inline constexpr int BeamY = 36;
inline constexpr int BeamShear = 40; // only in 44-byte records
inline constexpr int BeamWords40 = 10;
inline constexpr int BeamWords44 = 11;

// Strain record (continuum points): xx, yy, xy (engineering), zz, x, y, e1, e3.
inline constexpr int StrainWords = 8;
inline constexpr int StrainComponents = 0; // four R4
inline constexpr int StrainX = 16;
inline constexpr int StrainY = 20;
inline constexpr int StrainMajor = 24;
inline constexpr int StrainMinor = 28;

// Mesh-file step status written at the step's end.
inline constexpr int32_t StatusNotConverged = 0;
inline constexpr int32_t StatusConverged40 = -33;
inline constexpr int32_t StatusConverged44 = 1;

// State file (".005") and strain work file (".STN") record lengths.
inline constexpr int StateRecordLength = 40;
inline constexpr int StrainWorkRecordLength = 40;
inline constexpr int ExcavationRecordLength = 24;

} // namespace kx::rst
