#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** What a benchmark of the editor's parts sets before the framework starts: the simulated
    device, no display, and a settings folder of its own. */
inline void setHeadlessBenchEnvironment()
{
    ::setenv ("TESK_MIDI", "simulated", 1);

    // No display is needed; left unset, the framework would try ":0", which may be a virtual
    // display a test started and stops at any moment.
    if (std::getenv ("DISPLAY") == nullptr)
        ::setenv ("DISPLAY", ":no-display", 1);

    const auto settings = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("tesk-bench");
    ::setenv ("TESK_SETTINGS_DIR", settings.getFullPathName().toRawUTF8(), 1);
}
