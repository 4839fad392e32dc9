#pragma once

#include <juce_core/juce_core.h>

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

    /** What the control sends in a mode, from the mode's working table and the map's value:
        "Note A#(6) (94), channel 1", "Control change 16 (Gp Control #1), channel 1",
        "Program change 5, channel 2", "Pitch bend, channel 3"; in the HUI mode "HUI function
        Play (105)". */
    juce::String assignmentInWords (int mode, int kind, int controlId, int value);

    /** A controller number with its name where it has one: "Control change 16 (Gp Control #1)". */
    juce::String controllerInWords (int number);

    /** Whether a control's assignment in a mode differs from the mode's factory map: its value,
        or (in a Mackie mode) the type and channel its working-table record holds. */
    bool differsFromFactory (int mode, int controlId, int value);

    /** Why a control cannot be edited in the User Defined mode; empty when it can. */
    juce::String whyNotEditable (int mode, int controlId);

    /** The whole tooltip: the physical name, a dash and the assignment in words, and why it
        cannot be edited where it cannot. */
    juce::String tooltip (int mode, int kind, int controlId, int value);
}
