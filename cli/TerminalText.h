#pragma once

#include <juce_core/juce_core.h>

namespace tesk::cli
{
    /** Text from outside (maps, catalogues, port names, arguments) as it may reach a terminal:
        control characters (tab, line feed, carriage return, escape and the rest, C1 included)
        and the characters that reorder text (bidirectional embeddings, overrides, isolates and
        marks) are written as \xNN or \uNNNN escapes, so that no text can make a fake row,
        move the cursor or turn a line around. */
    juce::String terminalText (const juce::String& text);

    /** Whether a text holds a character that terminalText escapes. */
    bool drivesTheTerminal (const juce::String& text);
}
