#pragma once

#include <juce_core/juce_core.h>

#include "model/Functors.h"

/** Factory assignments, the per-mode working tables and the value lists of every control.

    A working-table record holds three bytes per control, at array index id - 1:
    the message type code (9 note, 11 control change, 12 program change, 14 pitch bend),
    the MIDI status byte (type code << 4 | channel - 1) and the data byte. */
namespace Defa
{
    using TableRecord = juce::uint8[3];
    using WorkingTable = TableRecord[numControls];

    /** Working tables: MCP (and every unmapped Mackie mode), Logic, HUI, User Defined (MCP). */
    extern WorkingTable cb;
    extern WorkingTable lg;
    extern WorkingTable lv;
    extern WorkingTable ud;

    /** The working tables by mode id 0 to 3. */
    extern WorkingTable* const arrForMoid[4];

    /** The working table that serves a mode id: cb for 0 and every id outside 1 to 3. */
    WorkingTable& tableForMode (int modeId);

    /** The record of a control in a mode's working table; nullptr for ids outside 1 to 114. */
    juce::uint8* workingRecord (int modeId, int controlId);

    /** Factory records of the Mackie modes, by control id - 1. */
    extern const TableRecord cubaseButtons0[numControls];

    extern const juce::uint8 abletonLiveKnobValues[8];
    extern const juce::uint8 abletonLiveJogWheelValues[1];
    extern const juce::uint8 abletonLiveFaderValues[16];
    extern const juce::uint8 abletonLiveMasterFaderValues[2];

    extern const juce::uint8 protoolsButtonIndexes[103];
    extern const juce::uint8 protoolsKnobIndexes[8];
    extern const juce::uint8 protoolsJogIndexes[1];
    extern const juce::uint8 protoolsFaderIndexes[16];
    extern const juce::uint8 protoolsMasterFaderIndexes[2];
    extern const juce::uint8 protoolsButtonDefaults[56];

    /** Message type codes in chooser order: note, control change, program change, pitch bend. */
    extern const int tyvaOfSele[4];

    int getMsgType (int mode, int id);
    int getChan (int mode, int id);

    int getButtonValue2 (int mode, int k);
    int factoryValue (int mode, int id);

    int getButtonValue (int mode, int i);
    int getKnobValue (int mode, int i);
    int getJogValue (int mode, int i);
    int getFaderValue (int mode, int i);
    int getMasterFaderValue (int mode, int i);

    int getValueHUI (int mode, int kind, int i);
    int getValue (int mode, int kind, int i);
    int getValue2 (int mode, int kind, int i);

    /** Length of the editor's value list. */
    int nSelsInFunc2 (int mode, int kind);
    /** Length of the list that names a value. */
    int nSelsInFunc (int mode, int kind);

    int selForval2 (int mode, int kind, int value);
    int selForval (int mode, int kind, int value);
    int indexForvalue (int mode, int kind, int value);

    int selForMsgType (int kind, int code);
}
