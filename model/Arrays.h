#pragma once

#include <juce_core/juce_core.h>

#include "model/Functors.h"

/** Factory assignments and the value lists of every control.

    A table record holds three bytes per control, at array index id - 1: the message type code
    (9 note, 11 control change, 12 program change, 14 pitch bend), the MIDI status byte
    (type code << 4 | channel - 1) and the data byte. What a control of a given map sends is
    worked out from that map alone (model/ControlRecord.h); these tables are constant. */
namespace Defa
{
    using TableRecord = juce::uint8[3];

    /** Factory records of the Mackie modes, by control id - 1 ("cubase buttons": the first DAW
        whose map they were). */
    extern const TableRecord cubaseButtons0[numControls];

    /** The HUI mode's fixed message types and channels, by control id - 1 (its functions are the
        map's values, so the data bytes stay 0). "lv": the HUI mode's table. */
    extern const TableRecord lv[numControls];

    // The Mackie value lists of the continuous controls ("ableton live": the DAW they were first
    // named for), and the HUI function numbers a kind of control may take ("protools": the HUI
    // mode's DAW).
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

    /** "Type values of the selections": message type codes in chooser order, note, control
        change, program change, pitch bend. */
    extern const int tyvaOfSele[4];

    /** A button's factory data byte by kind index: k below 40, else its record in the mode's
        factory table. */
    int getButtonValue2 (int mode, int k);
    /** The value a control has in its mode's factory map. */
    int factoryValue (int mode, int id);

    /** Value i of a kind's Mackie name list: a button's is i, the others' their table's entry. */
    int getButtonValue (int mode, int i);
    int getKnobValue (int mode, int i);
    int getJogValue (int mode, int i);
    int getFaderValue (int mode, int i);
    int getMasterFaderValue (int mode, int i);

    /** Function number of item i of a kind's HUI list. */
    int getValueHUI (int mode, int kind, int i);
    /** Value of item i of the list that names values (the HUI list in the HUI mode). */
    int getValue (int mode, int kind, int i);
    /** Value of item i of the editor's value chooser ("2": the chooser's list, not the names'). */
    int getValue2 (int mode, int kind, int i);

    /** "Number of selections in the function list": the length of the editor's value list. */
    int nSelsInFunc2 (int mode, int kind);
    /** The length of the list that names a value. */
    int nSelsInFunc (int mode, int kind);

    /** "Selection for value": the chooser item of a value; -1 when it has none. */
    int selForval2 (int mode, int kind, int value);
    /** The item of a value in the list that names values; -1 when it has none. */
    int selForval (int mode, int kind, int value);
    /** The same as selForval. */
    int indexForvalue (int mode, int kind, int value);

    /** "Selection for message type": a code's position in a kind's type chooser; 0 when absent. */
    int selForMsgType (int kind, int code);
}
