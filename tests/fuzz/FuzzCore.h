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

    /** Forgets the undo history, at the end of every input. Kept, it would grow with each one,
        and libFuzzer takes an input that leaves more memory taken than it found for a possible
        leak, and searches the whole heap for it, every time: a hundred times slower. */
    struct ForgetsHistory
    {
        explicit ForgetsHistory (Core& c) : core (c) {}
        ~ForgetsHistory() { core.instance->getUndoManager().clearUndoHistory(); }
        Core& core;
    };

    juce::File folder;
    tesk::test::NoMidiPorts ports;  // the fuzz targets never send
    std::unique_ptr<KelvoProX> instance;
};

} // namespace fuzz
