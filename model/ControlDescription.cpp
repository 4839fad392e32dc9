/*
 * Turns a control id and its map record into the texts a person reads: the printed caption or a
 * physical name, the message in words, whether the control has left its mode's factory map, and
 * why it cannot be edited. tooltip joins these three into one string.
 */
#include "model/ControlDescription.h"

#include "model/Arrays.h"
#include "model/ControlRecord.h"
#include "model/Names.h"
#include "model/Vocabulary.h"

namespace ControlDescription
{
namespace
{
    // The function area's captions as printed on the surface, by id from 41.
    constexpr const char* captions[] {
        "Name/ Value", "SMPTE", "<<", ">>", "DAW", "Fn", "View Selectr", "Track/ Clip",               // 41 to 48
        "Show/Hide Browser", "Show/Clip Detail", "F5", "F6", "F7", "F8", "I/O", "Pan",                // 49 to 56
        "Send", "Instrmt Rack", "Return Track", "FX Send", "Draw Mode", "Follow", "Punch In", "Punch Out", // 57 to 64
        "Mixer", "Undo", "Prev", "Add", "Next", "Master", "Start", "End",                             // 65 to 72
        "Solo", "Shift", "Lock", "Flip", "Trnspt <", "Trnspt >", "<<8", "8>>",                        // 73 to 80
        "1<", ">1", "Rewind", "FastFwd", "Loop", "Stop", "Play", "Record",                            // 81 to 88
        "Scrub", "Up", "Left", "Zoom", "Right", "Down",                                               // 89 to 94
    };

    // Keeps the table at one entry per id from 41 to 94, so captions[controlId - 41] stays inside
    // the array for every id printedCaption accepts.
    static_assert (std::size (captions) == 54);

    // The four strip rows, top to bottom; each row holds eight consecutive ids from 1.
    constexpr const char* stripRows[] { "REC", "SOLO", "MUTE", "SEL" };

    const juce::String dash (juce::CharPointer_UTF8 (" \xe2\x80\x94 "));
}

// Any id outside 41 to 94 gets the empty caption rather than an index outside the table.
const char* printedCaption (int controlId)
{
    return inRange (controlId, 41, 94) ? captions[controlId - 41] : "";
}

juce::String physicalName (int controlId)
{
    const auto number = [] (int n) { return juce::String (n); };

    // The row comes from (id - 1) / 8 and the strip from (id - 1) % 8 + 1: id 10 gives row 1 and
    // strip 2, "SOLO 2".
    if (inRange (controlId, 1, 32))
        return juce::String (stripRows[(controlId - 1) / 8]) + " " + number ((controlId - 1) % 8 + 1);

    if (inRange (controlId, 33, 40))  return "Knob " + number (controlId - 32) + " push";
    if (inRange (controlId, 95, 102)) return "Knob " + number (controlId - 94);
    if (controlId == 103)             return "Jog wheel";
    // Faders start at 104, so 104 reads "Fader 1" and 111 reads "Fader 8".
    if (inRange (controlId, 104, 111)) return "Fader " + number (controlId - 103);
    if (controlId == 112)             return "Master fader";
    if (controlId == 113)             return "User A";
    if (controlId == 114)             return "User B";

    if (inRange (controlId, 41, 94))
    {
        const juce::String caption (printedCaption (controlId));
        return caption.isNotEmpty() ? caption : "Function key " + number (controlId);
    }

    return "Control " + number (controlId);
}

juce::String assignmentInWords (const CtMap& map, int kind, int controlId, int value)
{
    const int mode = map.getCtMode();
    const auto record = Defa::recordOf (map, controlId);
    const int code = record.typeCode;
    const auto channel = ", channel " + juce::String (record.channel());

    // The HUI mode describes the function the value stands for, not the record's message. A pedal
    // has no HUI function.
    if (mode == CtMode::proTools)
    {
        if (controlIsPedal (controlId))
            return "No HUI function";

        const juce::String name (Defa::getName (mode, kind, Defa::indexForvalue (mode, kind, value)));
        return "HUI function " + (name.isEmpty() ? juce::String ("(none)") : name) + " (" + juce::String (value) + ")";
    }

    // NOTE is indexed only for values 0 to 127. Any other value a file carries is shown as
    // "(none)" beside its number.
    const bool known = juce::isPositiveAndBelow (value, 128);

    switch (code)
    {
        case 9:
            return "Note " + (known ? juce::String (Defa::NOTE[value]).trim() : juce::String ("(none)")) + " ("
                   + juce::String (value) + ")" + channel;

        case 11: return controllerInWords (value) + channel;

        case 12: return "Program change " + juce::String (value) + channel;
        case 14: return "Pitch bend" + channel;
        default: return "No message";
    }
}

juce::String controllerInWords (int number)
{
    const auto name = juce::isPositiveAndBelow (number, 128) ? juce::String (Defa::CC[number]).trim() : juce::String();
    // A controller whose table entry is empty or "--" gets no name in brackets.
    return "Control change " + juce::String (number) + (name.isEmpty() || name == "--" ? juce::String() : " (" + name + ")");
}

bool differsFromFactory (const CtMap& map, int controlId, int value)
{
    // Ids outside 1 to 114 have no factory record, so they never count as changed.
    if (mappCid2Ind (controlId) < 0)
        return false;

    const auto mode = map.getCtMode();
    // The value is compared first. The type code and status byte then cover the type and the
    // channel, and the data byte is not compared again.
    if (value != Defa::factoryValue (mode, controlId))
        return true;

    const auto record = Defa::recordOf (map, controlId);
    const auto factory = Defa::factoryRecord (mode, controlId);
    return record.typeCode != factory.typeCode || record.status != factory.status;
}

juce::String whyNotEditable (int mode, int controlId)
{
    // In User Defined (MCP), ids 43 to 46 and 75 are the buttons held fixed.
    if (mode == CtMode::userDefined && (inRange (controlId, 43, 46) || controlId == 75))
        return "This button's assignment is fixed: the surface needs it, so it cannot be changed.";

    return {};
}

juce::String tooltip (const CtMap& map, int kind, int controlId, int value)
{
    auto text = physicalName (controlId) + dash + assignmentInWords (map, kind, controlId, value);

    // The reason goes on its own line and is added only when whyNotEditable returns one.
    if (const auto why = whyNotEditable (map.getCtMode(), controlId); why.isNotEmpty())
        text << "\n" << why;

    return text;
}
}
