/*
 * Writes a control's value, message type or channel into its map node, going through an undo
 * manager when one is given. Reads a node's stored type back as a code.
 */
#include "model/ControlEdit.h"

namespace ControlEdit
{
namespace
{
    void set (juce::ValueTree& control, const juce::Identifier& property, const juce::var& value, juce::UndoManager* undo)
    {
        // An invalid node, such as a control the map lacks, is skipped, so no edit creates a stray
        // node.
        if (control.isValid())
            control.setProperty (property, value, undo);
    }
}

void setValue (juce::ValueTree control, int value, juce::UndoManager* undo)
{
    set (control, Tags::value, value, undo);
}

void setMessageType (juce::ValueTree control, int typeCode, juce::UndoManager* undo)
{
    set (control, Tags::type, typeTextFor (typeCode), undo);
}

void setChannel (juce::ValueTree control, int channel, juce::UndoManager* undo)
{
    set (control, Tags::chan, channel, undo);
}

juce::String typeTextFor (int typeCode)
{
    // Code 12 is none of ty2sel's three codes, so it reaches slugForType as 9.
    return CtType::slugForType (ty2sel (typeCode));
}

int typeCodeOf (const juce::ValueTree& control)
{
    const auto type = control.getProperty (Tags::type).toString();

    // A "type" that is present but empty is the stored form of program change.
    if (type.isEmpty() && control.hasProperty (Tags::type))
        return 12;

    return Defa::getMstyForSel (CtType (type).getType());
}
}
