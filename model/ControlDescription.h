#pragma once

#include "model/ControllerMap.h"

/** What a person reads about a control: its name as printed on the surface, and what it sends
    in a mode, in words. */
namespace ControlDescription
{
    /** The caption printed beside a function-area button (ids 41 to 94); empty where the
        surface prints none. */
    const char* printedCaption (int controlId);

    /** The physical control as printed on the surface: "Play", "REC 1", "Knob 3", "Knob 3 push",
        "Fader 3", "Master fader", "Jog wheel", "User A"; a function button without a caption is
        "Function key" and its id. */
    juce::String physicalName (int controlId);

    /** What the control sends in a map, from its record and the value shown:
        "Note A#(6) (94), channel 1", "Control change 16 (Gp Control #1), channel 1",
        "Program change 5, channel 2", "Pitch bend, channel 3"; in the HUI mode "HUI function
        Play (105)". */
    juce::String assignmentInWords (const CtMap& map, int kind, int controlId, int value);

    /** A controller number with its name where it has one: "Control change 16 (Gp Control #1)". */
    juce::String controllerInWords (int number);

    /** Whether a control's assignment in a map differs from its mode's factory map: its value,
        or the type and channel of its record. */
    bool differsFromFactory (const CtMap& map, int controlId, int value);

    /** Why a control cannot be edited in the User Defined mode; empty when it can. */
    juce::String whyNotEditable (int mode, int controlId);

    /** The whole tooltip: the physical name, a dash and the assignment in words, and why it
        cannot be edited where it cannot. */
    juce::String tooltip (const CtMap& map, int kind, int controlId, int value);
}
