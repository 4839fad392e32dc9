#pragma once

#include "core/KelvoProX.h"
#include "platform/MidiPorts.h"

#include <cstdlib>
#include <unistd.h>

namespace fuzz
{

/** Ports with nothing plugged in: the fuzz targets never send. */
struct NoPorts final : tesk::MidiPortSystem
{
    juce::StringArray getInputNames() override { return {}; }
    juce::StringArray getOutputNames() override { return {}; }
    std::unique_ptr<tesk::MidiOutputPort> openOutput (int) override { return nullptr; }
    std::unique_ptr<tesk::MidiInputPort> openInput (int, juce::MidiInputCallback&) override { return nullptr; }
};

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
    NoPorts ports;
    std::unique_ptr<KelvoProX> instance;
};

} // namespace fuzz
