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
