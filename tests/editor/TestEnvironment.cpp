// The editor tests run with the simulated product's ports and without a display, and shut the
// core down at the end, as the application does, so that no component or map outlives the framework.

#include <gtest/gtest.h>

#include <cstdlib>

#include "KelvoProX.h"

namespace
{
[[maybe_unused]] const bool environmentSet = []
{
    ::setenv ("TESK_MIDI", "simulated", 1);
    ::unsetenv ("TESK_SIM_DEVICE");

    // With DISPLAY unset the framework falls back to ":0", which may be a virtual display that an
    // end-to-end test started beside us and stops at any moment (a fatal X error for us). These
    // tests need no display, so "none" has to mean none.
    if (std::getenv ("DISPLAY") == nullptr)
        ::setenv ("DISPLAY", ":no-display", 1);

    return true;
}();

class CoreShutdownAtEnd : public ::testing::Environment
{
public:
    void TearDown() override { KelvoProX::deleteInstance(); }
};

[[maybe_unused]] auto* const coreShutdown = ::testing::AddGlobalTestEnvironment (new CoreShutdownAtEnd);
}
