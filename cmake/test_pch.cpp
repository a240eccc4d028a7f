// Only the host of the precompiled gtest header the test programs share.
