#pragma once

#include "core/KelvoProX.h"
#include "tests/support/NoMidiPorts.h"

#include <cstdlib>
#include <unistd.h>

namespace fuzz
{

/** One core for the whole run, whose settings stay in a folder of its own and are never written. */
struct Core
{
    Core()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("tesk-fuzz-" + juce::String ((int) ::getpid()));
        folder.createDirectory();
        ::setenv ("TESK_SETTINGS_DIR", folder.getFullPathName().toRawUTF8(), 1);

        instance = std::make_unique<KelvoProX> (ports);
        instance->setSavesSettingsOnExit (false);
    }

    ~Core()
    {
        instance.reset();
        folder.deleteRecursively();
    }

    juce::File folder;
    tesk::test::NoMidiPorts ports;  // the fuzz targets never send
    std::unique_ptr<KelvoProX> instance;
};

} // namespace fuzz
