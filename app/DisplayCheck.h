#pragma once

#include <juce_core/juce_core.h>

/** Whether the editor can open its window here. Without a display the framework would go on and
    crash in the first window; these say what is missing instead, in two steps, so that the
    program connects to the display once (the framework's connection):

    - before the framework starts: on Linux, that the DISPLAY variable names a display;
    - once the framework has tried to connect to it: that it found a screen there. */
juce::Result checkDisplayVariable();
juce::Result checkDisplayConnected();
