// The editor tests run with the simulated product's ports (tests/support's guard shuts the core
// down at the end).

#include <gtest/gtest.h>

#include <cstdlib>


namespace
{
[[maybe_unused]] const bool environmentSet = []
{
    ::setenv ("TESK_MIDI", "simulated", 1);
    ::unsetenv ("TESK_SIM_DEVICE");
    return true;
}();
}
