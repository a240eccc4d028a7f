#include "library/controls/gauge.h"

#include <algorithm>

namespace kx {

double GaugeFraction(int minimum, int maximum, int position)
{
    if (maximum == minimum)
        return 0.0;
    const double f = (double(position) - minimum) / (double(maximum) - minimum);
    return std::clamp(f, 0.0, 1.0);
}

int GaugePercent(int minimum, int maximum, int position)
{
    return int((GaugeFraction(minimum, maximum, position) + 0.005) * 100);
}

int GaugeBarWidth(int clientWidth, int minimum, int maximum, int position)
{
    return int(clientWidth * GaugeFraction(minimum, maximum, position));
}

} // namespace kx
