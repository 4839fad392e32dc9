#pragma once

#include <juce_core/juce_core.h>

#include "norvik_firmware/UploadHost.h"

namespace norvik::UpgradeHelpers
{
    inline constexpr int numSteps = 5;

    /** Where the manual-mode instructions send the user for firmware files. */
    inline constexpr const char* makerWebsite = "www.norviksound.com";

    juce::String buttonNameForStep (int step, bool onlineMode);
    juce::String descriptionForStep (int step, bool onlineMode);

    /** The wizard's heading while an upload is in a phase: "Connecting...", "Erasing...",
        "Installing..." or "Resetting...". */
    juce::String headingFor (UploadPhase phase);

    /** The wizard's heading when no upload runs. */
    inline constexpr const char* restingHeading = "Firmware Upgrade";

    /** Inverts a flag for its own lifetime: a guard against entering a step again while it
        still runs (its waits dispatch clicks). */
    class ScopedFlag final
    {
    public:
        explicit ScopedFlag (bool& f) : flag (f) { flag = ! flag; }
        ~ScopedFlag() { flag = ! flag; }

    private:
        bool& flag;
        JUCE_DECLARE_NON_COPYABLE (ScopedFlag)
    };
}
