#pragma once
// Numeric input (command 4026) asks what the current command takes next: a circle's radius
// after its centre, the target of a move or copy (absolute or from its reference), a mirror
// copy's axis point with its direction, a rotation's angle after its centre, or else a point.

namespace kx::pre::draw {

class DrawController;

enum class NumericInput { Nothing, Radius, Target, MirrorAxis, RotationAngle, Point };

NumericInput numericInputFor(const DrawController &c);

} // namespace kx::pre::draw
