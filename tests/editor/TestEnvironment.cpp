// The editor tests run with the simulated product's ports and shut the core down at the end, as
// the application does, so that no component or map outlives the framework.

#include <gtest/gtest.h>

#include <cstdlib>

#include "KelvoProX.h"

namespace
{
[[maybe_unused]] const bool environmentSet = []
{
    ::setenv ("TESK_MIDI", "simulated", 1);
    ::unsetenv ("TESK_SIM_DEVICE");
    return true;
}();

class CoreShutdownAtEnd : public ::testing::Environment
{
public:
    void TearDown() override { KelvoProX::deleteInstance(); }
};

[[maybe_unused]] auto* const coreShutdown = ::testing::AddGlobalTestEnvironment (new CoreShutdownAtEnd);
}
