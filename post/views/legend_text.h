#pragma once
// The number texts of a legend's rows (the contour and colour map windows, their copies and
// printed pictures): one rule for all of them.

#include <string>
#include <string_view>
#include <vector>

namespace kx::post {

// `values` written with the printf `format` (one numeric conversion; the default legend format
// when it is not one). A value that rounds to nothing is written without its minus sign. When
// the format would write two neighbouring values that differ alike (strains in a stress
// format), all of them get more decimals, up to six, else the exponent form with as many
// significant digits as it takes: a legend tells its classes apart.
std::vector<std::string> legendValueTexts(std::string_view format,
                                          const std::vector<double> &values);

} // namespace kx::post
