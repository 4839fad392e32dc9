#pragma once

#include "model/ControllerMap.h"

/** What a control of a map sends, worked out from that map alone: the map's tree and its mode's
    fixed rules. The transfer, the editor's choosers and texts, the printable picture and the
    matching of the surface's messages all read it here, so one map always means one thing. */
namespace Defa
{
    /** Three bytes, as the surface keeps them: the message type code (9 note, 11 control change,
        12 program change, 14 pitch bend, 0 none), the status byte (type code << 4 | channel - 1)
        and the data byte (the note or controller number). */
    struct ControlRecord
    {
        juce::uint8 typeCode = 0;
        juce::uint8 status = 0;
        juce::uint8 data = 0;

        /** 1 to 16. */
        int channel() const { return (status & 0x0F) + 1; }

        bool operator== (const ControlRecord& other) const
        {
            return typeCode == other.typeCode && status == other.status && data == other.data;
        }
        bool operator!= (const ControlRecord& other) const { return ! operator== (other); }
    };

    /** A record as type code, channel and data byte make it; numbers a file can hold (any int)
        are kept to their bytes, never overflowing. */
    ControlRecord makeRecord (int typeCode, int channel, int data);

    /** A control's record in a mode's factory map: the Mackie modes' shared table, the HUI mode's
        fixed one. All zero for ids outside 1 to 114. */
    ControlRecord factoryRecord (CtMode mode, int controlId);

    /** A control's record in a map of a mode. In User Defined (MCP) the node's "type", "chan" and
        "value" decide. Every other mode keeps its factory types and channels whatever its map
        holds (the HUI mode's are fixed by its protocol, the others cannot be edited), with the
        node's value. A control the map lacks (`control` invalid) reads as a note on channel 1
        with data 0 in User Defined (MCP) and as its factory record elsewhere. */
    ControlRecord recordOf (CtMode mode, int controlId, const juce::ValueTree& control);

    /** The record of the control with this id in a map (its first node of that id). */
    ControlRecord recordOf (const CtMap& map, int controlId);

    /** The message type code of a control in a map. */
    int getMsgType (const CtMap& map, int id);

    /** The MIDI channel (1 to 16) of a control in a map. */
    int getChan (const CtMap& map, int id);

    /** "Message value": the data byte of a control in a map. */
    int getMsVal (const CtMap& map, int id);

    /** The value a control shows: its node's, or for a control the map lacks its record's data byte. */
    int shownValue (const CtMap& map, int controlId);
}
