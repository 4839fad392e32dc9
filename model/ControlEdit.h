#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "model/Arrays.h"
#include "model/ControllerMap.h"

/** The one way an edit reaches a control: its node in the map and its record in the working
    table of the map's mode change together, so that what the editor shows, what a file keeps and
    what a transfer sends agree. The widgets, the file loader and the undo history call these.

    Two rules live here and nowhere else: the HUI mode's working table keeps its message types
    and channels whatever the map says (its functions are fixed by the protocol), and program
    change, which has no slug, is stored as an empty "type". */
namespace ControlEdit
{
    /** What a working-table record holds for a control: type code, status byte, data byte. */
    void writeRecord (juce::uint8* record, int typeCode, int channel, int value);

    /** Sets a control's value. `control` may be invalid (a control the map lacks): then only
        the working table changes. With an undo manager, the node's and the table's change are
        both recorded in its current transaction. */
    void setValue (int modeId, int controlId, juce::ValueTree control, int value, juce::UndoManager* undo = nullptr);

    /** Sets a control's message type, given as its code (9, 11, 12 or 14). */
    void setMessageType (int modeId, int controlId, juce::ValueTree control, int typeCode, juce::UndoManager* undo = nullptr);

    /** Sets a control's MIDI channel (1 to 16). */
    void setChannel (int modeId, int controlId, juce::ValueTree control, int channel, juce::UndoManager* undo = nullptr);

    /** The four working tables as one value, to be put back by an undo. */
    struct Tables
    {
        Defa::WorkingTable tables[4];

        static Tables current();
        void apply() const;
        bool operator== (const Tables& other) const;
    };

    /** Records in the undo manager's current transaction that the working tables went from
        `before` to what they hold now (nothing without an undo manager or a change). */
    void recordTableChange (juce::UndoManager* undo, const Tables& before);

    /** The "type" a message type code is stored as: a CtType slug, empty for program change. */
    juce::String typeTextFor (int typeCode);

    /** The message type code a control's "type" reads as; present but empty is program change. */
    int typeCodeOf (const juce::ValueTree& control);

    /** Every record of a working table from a map, as a loaded file leaves it: the first control
        of each id; a control the map lacks reads as a note on channel 1 with value 0. */
    void writeTableFromMap (const CtMap& map, Defa::WorkingTable& table);
}
