#include "model/Assignment.h"

#include "model/Arrays.h"
#include "model/ControlRecord.h"
#include "model/Names.h"

namespace Defa
{
juce::String assignmentText (const CtMap& map, int kind, int controlId, int value)
{
    const int mode = map.getCtMode();
    const auto record = recordOf (map, controlId);
    const int code = record.typeCode;
    const int channel = record.channel();

    if (mode == CtMode::proTools)
    {
        if (controlIsPedal (controlId))
            return {};

        return getName (mode, kind, indexForvalue (mode, kind, value));
    }

    if (mode == CtMode::logic && code == 9)
        return getName (mode, kind, indexForvalue (mode, kind, value));

    switch (code)
    {
        case 9:
            // A loaded file may carry a value no note has; it names nothing rather than a stray record.
            return juce::isPositiveAndBelow (value, 128) ? juce::String (NOTE[value]) : juce::String ("(nil)");

        case 11: return juce::String::formatted ("CC%d", value);
        case 12: return juce::String::formatted ("PC%d", value);
        case 14: return juce::String::formatted ("PB.%d", channel);
        default: return "(nil)";
    }
}
} // namespace Defa

namespace Defa
{
juce::String shortMessage (int typeCode, int channel, int value)
{
    juce::String text;

    switch (typeCode)
    {
        case 9:
            // "A#(6)" as the note table has it reads "A#6" on a key.
            text = juce::isPositiveAndBelow (value, 128) ? juce::String (NOTE[value]).trim().removeCharacters ("()")
                                                         : "Note " + juce::String (value);
            break;
        case 11: text = "CC " + juce::String (value); break;
        case 12: text = "PC " + juce::String (value); break;
        case 14: text = "PB"; break;
        default: return "none";
    }

    if (channel != 1)
        text << juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ch ")) << channel;

    return text;
}

KeyFace keyFace (const CtMap& map, int kind, int controlId, int value)
{
    const int mode = map.getCtMode();
    const auto record = recordOf (map, controlId);
    const auto message = shortMessage (record.typeCode, record.channel(), value);

    if (mode == CtMode::proTools)
    {
        if (controlIsPedal (controlId))
            return { "no function", {} };

        const juce::String name (getName (mode, kind, indexForvalue (mode, kind, value)));
        return { name.isNotEmpty() ? name : juce::String ("none"), "HUI " + juce::String (value) };
    }

    if (mode == CtMode::userDefined)
        return { message, {} };

    // The Mackie modes name a note by its function, a knob, fader or jog wheel by its role.
    juce::String function;
    const bool fader = kind == CtKind::fader || kind == CtKind::masterFader;

    if (record.typeCode == 14 && fader)
    {
        // A fader's pitch bend is a strip's volume by its channel; channel 9 is the master's.
        const int channel = record.channel();
        function = channel <= 8 ? "Vol." + juce::String (channel) : (channel == 9 ? juce::String ("Vol.M") : juce::String());
    }
    else if (record.typeCode == 9 || (kind != CtKind::button && record.typeCode == 11))
    {
        function = juce::String (getName (mode, kind, indexForvalue (mode, kind, value))).trim();
    }

    if (function.isEmpty())
        return { message, {} };

    return { function, message };
}
} // namespace Defa
