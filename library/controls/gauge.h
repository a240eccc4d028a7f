#pragma once
// The percentage bar of progress dialogs apart from the window: the percentage it shows and the
// width of its bar. A position outside the range is shown at the nearer end.

namespace kx {

// The fraction of the range reached, 0 when the range is empty, within 0 to 1.
double gaugeFraction(int minimum, int maximum, int position);
// The whole percentage, rounded half up.
int gaugePercent(int minimum, int maximum, int position);
// The bar's width in a client area of the width (truncated).
int gaugeBarWidth(int clientWidth, int minimum, int maximum, int position);

} // namespace kx
