#include "model/ControlEdit.h"

namespace ControlEdit
{
namespace
{
    /** The table an edit of this mode writes, or none: the HUI table is never edited. */
    juce::uint8* editableRecord (int modeId, int controlId)
    {
        return modeId == CtMode::proTools ? nullptr : Defa::workingRecord (modeId, controlId);
    }
}

void writeRecord (juce::uint8* record, int typeCode, int channel, int value)
{
    // Unsigned, so that no number a file can hold overflows on the way to a byte.
    record[0] = (juce::uint8) ((unsigned) typeCode & 0xFFu);
    record[1] = (juce::uint8) (((unsigned) typeCode * 16u | ((unsigned) channel - 1u)) & 0xFFu);
    record[2] = (juce::uint8) ((unsigned) value & 0xFFu);
}

void setValue (int modeId, int controlId, juce::ValueTree control, int value)
{
    if (auto* record = Defa::workingRecord (modeId, controlId))
        record[2] = (juce::uint8) ((unsigned) value & 0xFFu);

    control.setProperty (Tags::value, value, nullptr);
}

void setMessageType (int modeId, int controlId, juce::ValueTree control, int typeCode)
{
    if (auto* record = editableRecord (modeId, controlId))
        writeRecord (record, typeCode, (record[1] & 0x0F) + 1, record[2]);

    control.setProperty (Tags::type, typeTextFor (typeCode), nullptr);
}

void setChannel (int modeId, int controlId, juce::ValueTree control, int channel)
{
    if (auto* record = editableRecord (modeId, controlId))
        record[1] = (juce::uint8) ((record[1] & 0xF0) | (((unsigned) channel - 1u) & 0x0Fu));

    control.setProperty (Tags::chan, channel, nullptr);
}

juce::String typeTextFor (int typeCode)
{
    return CtType::slugForType (ty2sel (typeCode));
}

int typeCodeOf (const juce::ValueTree& control)
{
    const auto type = control.getProperty (Tags::type).toString();

    if (type.isEmpty() && control.hasProperty (Tags::type))
        return 12;

    return Defa::getMstyForSel (CtType (type).getType());
}

void writeTableFromMap (const CtMap& map, Defa::WorkingTable& table)
{
    for (int id = 1; id <= numControls; ++id)
    {
        const auto control = map.getControlById (id);
        writeRecord (table[cid2aid (id)], typeCodeOf (control), control.getProperty (Tags::chan, 1),
                     control.getProperty (Tags::value, 0));
    }
}
}
