/*
 * Builds the three-byte records of controls. factoryRecord reads the fixed tables, and recordOf
 * overlays a map node on them. User Defined (MCP) takes everything from the node, while the other
 * modes take only its value.
 */
#include "model/ControlRecord.h"

#include "model/Arrays.h"
#include "model/ControlEdit.h"

namespace Defa
{
ControlRecord makeRecord (int typeCode, int channel, int data)
{
    ControlRecord record;
    record.typeCode = (juce::uint8) ((unsigned) typeCode & 0xFFu);
    // The status byte is type code times 16 plus channel - 1, so code 11 on channel 2 gives 176 |
    // 1 = 177. The arithmetic is unsigned and masked to a byte, so channel 0 wraps instead of
    // overflowing.
    record.status = (juce::uint8) (((unsigned) typeCode * 16u | ((unsigned) channel - 1u)) & 0xFFu);
    record.data = (juce::uint8) ((unsigned) data & 0xFFu);
    return record;
}

ControlRecord factoryRecord (CtMode mode, int controlId)
{
    const int index = mappCid2Ind (controlId);
    if (index < 0)
        return {};

    // The HUI mode reads its own table, and every other mode reads the shared Mackie table.
    const auto& row = mode.isHUI() ? lv[index] : cubaseButtons0[index];
    return { row[0], row[1], row[2] };
}

ControlRecord recordOf (CtMode mode, int controlId, const juce::ValueTree& control)
{
    if (mappCid2Ind (controlId) < 0)
        return {};

    if (mode == CtMode::userDefined)
        return makeRecord (ControlEdit::typeCodeOf (control), control.getProperty (Tags::chan, 1),
                           control.getProperty (Tags::value, 0));

    auto record = factoryRecord (mode, controlId);

    // Only the node's value replaces the factory data byte, cut to its low eight bits. A HUI
    // control without a value gets data 0.
    if (control.hasProperty (Tags::value))
        record.data = (juce::uint8) ((unsigned) (int) control.getProperty (Tags::value) & 0xFFu);
    else if (mode.isHUI())
        record.data = 0;

    return record;
}

ControlRecord recordOf (const CtMap& map, int controlId)
{
    return recordOf (map.getCtMode(), controlId, map.getControlById (controlId));
}

int getMsgType (const CtMap& map, int id) { return recordOf (map, id).typeCode; }
int getChan (const CtMap& map, int id) { return recordOf (map, id).channel(); }
int getMsVal (const CtMap& map, int id) { return recordOf (map, id).data; }

int shownValue (const CtMap& map, int controlId)
{
    const auto control = map.getControlById (controlId);
    // A node that exists supplies its own value property. Only a missing node falls back to the
    // record's data byte.
    return control.isValid() ? (int) control.getProperty (Tags::value) : (int) recordOf (map.getCtMode(), controlId, control).data;
}
}
