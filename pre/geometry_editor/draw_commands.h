#pragma once
// Command ids of the drawing window and the input modes it keeps. The ids are those of the menus,
// accelerators and string table (the prompt of a command is the text of its own number).

namespace kx::pre::draw {

namespace cmd {
constexpr int None = 0;
constexpr int EndPoint = 4001;
constexpr int Segment = 4002;
constexpr int Box = 4003;
constexpr int Arc = 4004;
constexpr int Circle = 4005;
constexpr int CrossingLine = 4006;
constexpr int CrossingLineInRange = 4007;
constexpr int CrossingBox = 4008;
constexpr int CrossingArc = 4009;
constexpr int CrossingCircle = 4010;
constexpr int DivideOrWire = 4011;
constexpr int ModifyEndPoint = 4012;
constexpr int MoveOntoGuideLine = 4013;
constexpr int RangeSelect = 4014;
constexpr int DeleteRange = 4015;
constexpr int MoveRange = 4016;
constexpr int CopyRange = 4017;
constexpr int ReleaseRange = 4018;
constexpr int Extend = 4019;
constexpr int ShowValues = 4020;
constexpr int Cut = 4021;
constexpr int Paste = 4022;
constexpr int GridSettings = 4023;
constexpr int DeleteAll = 4024;
constexpr int ArcCentrePhase = 4025; // second stage of 4004
constexpr int NumericInput = 4026;
constexpr int CancelLastAction = 4027;
constexpr int CrossingArcCentrePhase = 4029; // second stage of 4009
constexpr int TogglePalette = 4030;
constexpr int ToggleGrid = 4031;
constexpr int DeleteKey = 4032;
constexpr int DrawingModes = 4033;
constexpr int MirrorCopy = 4037;
constexpr int CopyToClipboard = 4038;
constexpr int DxfImport = 4044;
constexpr int Ellipse = 4045;
constexpr int CollapseRange = 4046;
constexpr int RotateRange = 4048;
constexpr int AutoIntersections = 4111;
} // namespace cmd

// Radio-button ids the drawing-mode settings are kept as.
namespace mode {
constexpr int LineNormal = 1038;    // "通常描画モード"
constexpr int LineGuideLine = 1039; // "線基準使用モード"
constexpr int ArcTwoPointsCentre = 1034;
constexpr int ArcTwoAngles = 1035;
constexpr int ArcGuideLine = 1036;
constexpr int ArcCentreEnds = 1037;
constexpr int EllipseCorners = 1076;
constexpr int EllipseAxisEnds = 1077;
constexpr int EllipseCentreAxes = 1078;
constexpr int EllipseDialog = 1079;
constexpr int ValuesOnDrawing = 1040;
constexpr int ValuesInDialog = 1041;
constexpr int PointEditShowAll = 1042;
constexpr int PointEditArcValues = 1043;
constexpr int PointEditLengths = 1044;
constexpr int PointEditShowNothing = 1045;
constexpr int OnLineMoveAlongX = 1046;
constexpr int OnLineMoveAlongY = 1047;
constexpr int OnLineMoveShortest = 1048;
constexpr int RangeDefaultReference = 1049;
constexpr int RangeGivenReference = 1050;
} // namespace mode

} // namespace kx::pre::draw
