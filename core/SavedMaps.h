#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The maps as the settings file keeps them: the modes tree under the key "modes", as XML text
    on one line. Reading it back checks everything a map needs before any of it is used. */
namespace SavedMaps
{
    /** Reads the saved modes tree. Fails, saying why, unless the text is a "modes" element with
        exactly one map of each of the four offered modes, each holding the controls 1 to 114
        once each with numeric channels (1 to 16) and values; maps of other modes are dropped. */
    juce::Result read (const juce::String& text, juce::ValueTree& modes);
}
