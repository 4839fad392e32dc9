#pragma once

#include "norvik_core/Network.h"
#include "norvik_firmware/UpgradeProtocol.h"

namespace norvik
{

/** Everything that tunes an upgrade, in one object handed to UpgradeSession. */
struct UpgradeOptions
{
    /** An unknown device is taken for the product the upgrade was opened for, and any port may
        be the loader's (the wizard's T key toggles it). */
    bool testMode = false;

    /** The second component of the system's version number: write blocks are paced from
        throttleFromMacMajor on. */
    int macMajor = readMacMajor();

    /** The pauses of the steps; a test may shorten them, nothing else should. */
    struct Pauses
    {
        int afterRequestMs = 1300, beforeActivateMs = 500, afterUploadMs = 800, afterSuccessMs = 600,
            beforeUnprotectMs = 300, afterUploadEndMs = 600, noInputPassMs = 1000;
    };

    Pauses pauses;

    /** The bounds of the requests to the catalogue server; a test may shorten them. */
    Network::Limits catalogueLimits = Network::catalogueLimits();
    Network::Limits downloadLimits = Network::downloadLimits();
};

} // namespace norvik
