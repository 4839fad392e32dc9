#pragma once

#include "core/KelvoProX.h"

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

        instance = KelvoProX::getInstance();
        instance->setSavesSettingsOnExit (false);
    }

    ~Core()
    {
        KelvoProX::deleteInstance();
        folder.deleteRecursively();
    }

    juce::File folder;
    KelvoProX* instance = nullptr;
};

} // namespace fuzz
