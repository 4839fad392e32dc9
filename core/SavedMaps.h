#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** What a map is, for a map file and for the settings alike, and the maps as the settings file
    keeps them: the modes tree under the key "modes", as XML text on one line. A map the loader
    takes is a map the settings give back at the next start, and the other way round. */
namespace SavedMaps
{
    /** Checks that a tree is a whole map: a "map" of one of the four offered modes holding one
        "controls" element and nothing else, which holds the controls 1 to 114 once each, each
        of its own kind, with a message type (note, cc, pitch, or empty for a program change), a
        channel from 1 to 16 and a value from 0 to 255, and nothing else. Fails with what is
        wrong, in words for the user. */
    juce::Result checkMap (const juce::ValueTree& map);

    /** Checks one control as checkMap does, all but whether the map holds it once. */
    juce::Result checkControl (const juce::ValueTree& control);

    /** The saved maps, read back map by map. */
    struct Restored
    {
        /** A "modes" tree with the "current" mode and, in mode order, each offered mode's map
            that passed checkMap; invalid when the text could not be read at all. */
        juce::ValueTree modes;

        /** One line for each thing that was not restored: which map, and why. */
        juce::StringArray problems;
    };

    /** Reads the saved modes tree. A map that is not whole is left out and named in `problems`,
        and so is a second map of a mode; maps of modes the editor does not offer are dropped. */
    Restored read (const juce::String& text);
}
