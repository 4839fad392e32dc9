#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace norvik::FirmwareList
{
    /** The chooser's text for a catalogue entry: its name, " v" and its version. */
    juce::String itemText (const juce::ValueTree& entry);

    /** The server base followed by the entry's "fw" path; empty when the index is outside the list. */
    juce::String downloadAddress (const juce::ValueTree& firmwares, int index);

    /** The entry's published SHA-256 (lower-case hex), empty when it has none. */
    juce::String publishedSha256 (const juce::ValueTree& entry);

    /** The entry whose version is the highest, comparing dot-separated numbers; -1 for an empty list. */
    int indexOfLatest (const juce::ValueTree& firmwares);

    /** The entry whose "version" is exactly `version`; -1 when there is none. */
    int indexOfVersion (const juce::ValueTree& firmwares, const juce::String& version);

    /** Negative, zero or positive as version a is lower than, equal to or higher than b. */
    int compareVersions (const juce::String& a, const juce::String& b);
}
