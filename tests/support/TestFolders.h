#pragma once

#include <juce_core/juce_core.h>

namespace tesk::test
{
    /** Points TESK_SETTINGS_DIR and XDG_RUNTIME_DIR at a fresh private folder of this process
        (unless the caller already chose them). */
    void isolateFromUserFolders();

    /** A fresh, empty folder under this process's private folder, for one test. */
    juce::File freshFolder (const juce::String& name);

    /** The folder of this process's temporary files. */
    juce::File processFolder();
}
