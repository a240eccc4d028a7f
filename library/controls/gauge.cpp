/*
 * Maps a position in a range to a fraction, from which the percentage and the bar width are
 * derived.
 */
#include "library/controls/gauge.h"

#include <algorithm>

namespace kx {

double gaugeFraction(int minimum, int maximum, int position)
{
    if (maximum == minimum)
        return 0.0;
    // Converting before subtracting avoids int overflow. A reversed range works too: 10 to 0 at 5
    // gives -5 / -10 = 0.5.
    const double f = (double(position) - minimum) / (double(maximum) - minimum);
    return std::clamp(f, 0.0, 1.0);
}

int gaugePercent(int minimum, int maximum, int position)
{
    return int((gaugeFraction(minimum, maximum, position) + 0.005) * 100);
}

int gaugeBarWidth(int clientWidth, int minimum, int maximum, int position)
{
    return int(clientWidth * gaugeFraction(minimum, maximum, position));
}

} // namespace kx
