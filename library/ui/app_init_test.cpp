// Window programs keep the classic decimal point whatever the user's locale.
#include "library/ui/app_init.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(AppInit, NumbersStayClassicUnderTheApplication)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1.5");
}
