#pragma once
// Layout of the solver input: the mesh file (40-byte records, numbered from 1 here) and the step
// header of the data file. Shared by the reader and the test-side builder.

#include <cstdint>

namespace kx::solver::io::input_layout {

inline constexpr int MeshRecordLength = 40;
inline constexpr int MaxSteps = 20;           // step directory records 2..21
inline constexpr int SecondRecordOffset = 20; // record n + 21 holds the R4 step values
inline constexpr int FirstDataRecord = 42;    // element records of step 1 start here
inline constexpr int NodesPerRecord = 5;      // x, y as R4
inline constexpr int OpenNodesPerRecord = 20; // u16 each
inline constexpr int ElementWords = 10;       // I2 of the 20 in an element record that are used

// Directory record n + 1 (I4 words).
inline constexpr int DirElementBase = 0;
inline constexpr int DirNodeBase = 1;
inline constexpr int DirGroupBase = 2;
inline constexpr int DirOpenNodeBase = 3;
inline constexpr int DirStatus = 4;

// Second step record n + 21 (R4 words).
inline constexpr int SecDataOffset = 0;
inline constexpr int SecElements = 1;
inline constexpr int SecNodes = 2;
inline constexpr int SecGroups = 3;
inline constexpr int SecReferenceStep = 4;
inline constexpr int SecReleaseRatio = 5;

// Step header in the data file (byte offsets, I2 values).
inline constexpr int HdrNtype = 0;
inline constexpr int HdrReleaseFlag = 6;
inline constexpr int HdrNmater = 8;
inline constexpr int HdrMaxBolt = 10;
inline constexpr int HdrMaxBeam = 12;
inline constexpr int HdrMaxJoin = 14;
inline constexpr int HdrModulusOption = 16;
inline constexpr int HdrYieldCriterion = 18;
inline constexpr int HdrIterationLimit = 20;
inline constexpr int HdrTolerance = 22;
inline constexpr int HdrLeve = 24;
inline constexpr int HdrIbf = 26;
inline constexpr int HdrNopen = 28;
inline constexpr int HdrMincs = 30;
inline constexpr int HdrNinfe = 32;
inline constexpr int HdrNjoin = 34;
inline constexpr int HdrNbolt = 36;
inline constexpr int HdrNbeam = 38;
inline constexpr int HeaderBytes = 40;

inline constexpr int MaterialValues = 20;
inline constexpr int BoltValues = 2;
inline constexpr int BeamValuesNew = 5; // file version 6 and above
inline constexpr int BeamValuesOld = 3;
inline constexpr int JointValuesRead = 5;
inline constexpr int StepValues = 5; // four initial stresses and the release ratio
inline constexpr int RestraintItemBytes = 12;
inline constexpr int PointLoadItemBytes = 10;
inline constexpr int EdgeLoadItemBytes = 30;
inline constexpr int ViewBlockBytes = 32;
inline constexpr int KeyPointItemBytes = 14;

// Restraint kinds: bit 0 x, bit 1 y; 4 is a pin (both directions held, rotation free).
inline constexpr int RestraintX = 1;
inline constexpr int RestraintY = 2;
inline constexpr int RestraintPin = 4;

inline constexpr int MaxPrescribed = 1500;
inline constexpr int MemberItemBuffer = 48; // I2 values of a member-group item's node list
inline constexpr int MaxNodeNumber = 32767; // node and element numbers are I2 in the files

} // namespace kx::solver::io::input_layout
