#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "model/ControllerMap.h"

/** The one way an edit reaches a control: its node in the map, which alone decides what the
    control sends (model/ControlRecord.h). The widgets and the undo history call these; with an
    undo manager the change is recorded in its current transaction.

    One rule lives here and nowhere else: program change, which has no slug, is stored as an
    empty "type". */
namespace ControlEdit
{
    /** Sets a control's value. An invalid `control` (a control the map lacks) changes nothing. */
    void setValue (juce::ValueTree control, int value, juce::UndoManager* undo = nullptr);

    /** Sets a control's message type, given as its code (9, 11, 12 or 14). */
    void setMessageType (juce::ValueTree control, int typeCode, juce::UndoManager* undo = nullptr);

    /** Sets a control's MIDI channel (1 to 16). */
    void setChannel (juce::ValueTree control, int channel, juce::UndoManager* undo = nullptr);

    /** The "type" a message type code is stored as: a CtType slug, empty for program change. */
    juce::String typeTextFor (int typeCode);

    /** The message type code a control's "type" reads as; present but empty is program change. */
    int typeCodeOf (const juce::ValueTree& control);
}
