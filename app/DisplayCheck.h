#pragma once

#include <juce_core/juce_core.h>

/** Whether the editor can open its window here: on Linux a display that the DISPLAY variable
    names and that answers. The framework would go on without one and crash in the first window;
    this says what is missing instead. */
juce::Result checkGraphicalDisplay();
