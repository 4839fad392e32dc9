/*
 * Snapshots the core's modes tree, control mode, product id, output device and two upgrader
 * globals when built, and writes them back when destroyed. The restore edits the live tree's
 * existing nodes instead of swapping the tree. Registers a global test environment that deletes
 * the core singleton after the last test.
 */
#include "tests/support/ProcessStateGuard.h"

#include "norvik_firmware/UpgradeProtocol.h"

#include <gtest/gtest.h>

namespace tesk::test
{
namespace
{
    class CoreShutdownAtEnd : public ::testing::Environment
    {
    public:
        void TearDown() override { KelvoProX::deleteInstance(); }
    };

    // Child processes of death tests never get here.
    [[maybe_unused]] auto* const coreShutdown = ::testing::AddGlobalTestEnvironment (new CoreShutdownAtEnd);
}

ProcessStateGuard::ProcessStateGuard()
    : core (*KelvoProX::getInstance()),
      maps (core.getModesTree().createCopy()),
      mode (core.getCurrCtMode()),
      productId (core.getPID()),
      output (core.getCurrentOutputDevice()),
      testMode (norvik::bTest),
      macMajor (norvik::_mac_major)
{
}

ProcessStateGuard::~ProcessStateGuard()
{
    auto modes = core.getModesTree();

    // Drops trailing nodes a test appended, from the end, until the counts match.
    while (modes.getNumChildren() > maps.getNumChildren())
        modes.removeChild (modes.getNumChildren() - 1, nullptr);

    for (int i = 0; i < maps.getNumChildren(); ++i)
        modes.getChild (i).copyPropertiesAndChildrenFrom (maps.getChild (i), nullptr);

    // Copying into children leaves the root's own properties alone, so "current" is restored
    // separately.
    modes.setProperty ("current", maps.getProperty ("current"), nullptr);
    core.setControlMode (mode);
    core.setPID (productId);
    core.setCurrentOutputDevice (output);
    norvik::bTest = testMode;
    norvik::_mac_major = macMajor;
}
} // namespace tesk::test
