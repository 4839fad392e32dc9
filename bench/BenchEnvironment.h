#pragma once

#include <juce_core/juce_core.h>

#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "simulator/SimulatedMidiPorts.h"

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

/** The ports and the core of a benchmark, as the editor makes them at start; the settings are
    never written. */
struct BenchCore
{
    BenchCore() { core.setSavesSettingsOnExit (false); }

    tesk::SimulatedProduct* product() const { return tesk::simulatedProductOf (*ports); }

    std::unique_ptr<tesk::MidiPortSystem> ports = tesk::choosePortSystem (Messages::powerOnTransfer);
    KelvoProX core { *ports };
};
