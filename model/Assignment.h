#pragma once

#include "model/ControllerMap.h"

namespace Defa
{
    /** The short text that tells what a control does in a mode: a function name in the Logic
        (note controls) and HUI modes, otherwise the note name or a short form of the message
        (CC7, PC5, PB.3). Type and channel are the control's record in the map; the value is the
        one shown (a file may hold more than a byte). A pedal has no HUI function and shows an
        empty text; a type code that names no message shows "(nil)". */
    juce::String assignmentText (const CtMap& map, int kind, int controlId, int value);
}

namespace Defa
{
    /** What a key of the editor's picture shows: what the control does in the mode, and what it
        sends, short. */
    struct KeyFace
    {
        /** The first line: the function in the mode ("Play", "Pan.1"), or in User Defined (MCP)
            the message itself; for a message no function names, the message. */
        juce::String primary;

        /** The second, smaller line: the message, with its channel when that is not 1
            ("A#6", "CC 54 · ch 2", "PB · ch 3"), or in the HUI mode the function's number;
            empty where the first line says it all. */
        juce::String secondary;
    };

    /** The message a control sends, short, with the channel when it is not 1: "A#6", "CC 54",
        "PC 5 · ch 2", "PB · ch 3"; "none" for a type code that names no message. */
    juce::String shortMessage (int typeCode, int channel, int value);

    KeyFace keyFace (const CtMap& map, int kind, int controlId, int value);
}
