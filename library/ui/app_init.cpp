#include "library/ui/app_init.h"

#include <clocale>

namespace kx::ui {

void useClassicNumbers()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace kx::ui
