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
