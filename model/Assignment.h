#pragma once

#include <juce_core/juce_core.h>

namespace Defa
{
    /** The short text that tells what a control does in a mode: a function name in the Logic
        (note controls) and HUI modes, otherwise the note name or a short form of the message
        (CC7, PC5, PB.3). Type and channel come from the mode's working table, so they follow
        earlier edits; the value is the one the map holds. A pedal has no HUI function and
        shows an empty text; a type code that names no message shows "(nil)". */
    juce::String assignmentText (int mode, int kind, int controlId, int value);
}
