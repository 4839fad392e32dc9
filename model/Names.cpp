/*
 * Turns a control mode, a control kind and an index into the text that a label or chooser shows,
 * by lookup in fixed tables of 40-character records. Each table lookup goes through recordOf,
 * which checks the index against the table's own size and gives "" outside it. getName picks a
 * table by kind for the Mackie-style modes and passes Pro Tools to getNameHUI, which first maps
 * the index through getValueHUI into one shared table of HUI function names. getName3 instead
 * names the values a control can send, through NCPP. strcat_0 and its three-argument wrapper
 * strcat_ join such names into one juce::String.
 */
#include "model/Names.h"

#include <cstdarg>

#include "model/Arrays.h"
#include "model/ControllerMap.h"

namespace Defa
{
// Indexed by note number 0 to 127. Used for every mode except Logic and User Defined, so
// getButtonName (CtMode::mackie, 40) gives "Page<<".
const NameRecord cubaseNotes[128] {
    "REC.1", "REC.2", "REC.3", "REC.4", "REC.5", "REC.6", "REC.7", "REC.8",  // 0 to 7
    "SOLO.1", "SOLO.2", "SOLO.3", "SOLO.4", "SOLO.5", "SOLO.6", "SOLO.7", "SOLO.8",  // 8 to 15
    "MUTE.1", "MUTE.2", "MUTE.3", "MUTE.4", "MUTE.5", "MUTE.6", "MUTE.7", "MUTE.8",  // 16 to 23
    "SEL.1", "SEL.2", "SEL.3", "SEL.4", "SEL.5", "SEL.6", "SEL.7", "SEL.8",  // 24 to 31
    "Mon1", "Mon2", "Mon3", "Mon4", "Mon5", "Mon6", "Mon7", "Mon8",  // 32 to 39
    "Page<<", "Page>>", "Pan", "Ins", "EQ", "FX-Send", "<<8", "8>>",  // 40 to 47
    "1<", ">1", "Flip", "Edit", "Name/Value", "SMPTE/Beats", "F1", "F2",  // 48 to 55
    "F3", "F4", "F5", "F6", "F7", "F8", "", "",  // 56 to 63
    "", "", "", "", "", "", "Undo", "Redo",  // 64 to 71
    "Save", "Revert", "Read", "Write", "Sends", "Project", "Mixer", "Motors",  // 72 to 79
    "VSTi", "Master", "Solo", "Shift", "Trnspt<", "Trnspt>", "Loop", "Punch",  // 80 to 87
    "Prev", "Add", "Next", "Rewind", "FastFwd", "Stop", "Play", "Record",  // 88 to 95
    "Up", "Down", "Left", "Right", "Zoom", "Scrub", "User A", "User B",  // 96 to 103
    "Touch.1", "Touch.2", "Touch.3", "Touch.4", "Touch.5", "Touch.6", "Touch.7", "Touch.8",  // 104 to 111
    "Touch.M", "SMPTE LED", "Beats LED", "", "", "", "", "",  // 112 to 119
    "", "", "", "", "", "", "", "",  // 120 to 127
};

// Its first 40 entries match the other button tables. From note 40 the names differ, so note 40
// reads "Track" here where cubaseNotes reads "Page<<".
const NameRecord logicNotes[128] {
    "REC.1", "REC.2", "REC.3", "REC.4", "REC.5", "REC.6", "REC.7", "REC.8",  // 0 to 7
    "SOLO.1", "SOLO.2", "SOLO.3", "SOLO.4", "SOLO.5", "SOLO.6", "SOLO.7", "SOLO.8",  // 8 to 15
    "MUTE.1", "MUTE.2", "MUTE.3", "MUTE.4", "MUTE.5", "MUTE.6", "MUTE.7", "MUTE.8",  // 16 to 23
    "SEL.1", "SEL.2", "SEL.3", "SEL.4", "SEL.5", "SEL.6", "SEL.7", "SEL.8",  // 24 to 31
    "Mon1", "Mon2", "Mon3", "Mon4", "Mon5", "Mon6", "Mon7", "Mon8",  // 32 to 39
    "Track", "Send", "Pan/ Surround", "Plug-in", "EQ", "Inst.", "<<8", "8>>",  // 40 to 47
    "1<", ">1", "Flip", "Global View", "Name/ Value", "SMPTE /Beats", "F1", "F2",  // 48 to 55
    "F3", "F4", "F5", "F6", "F7", "F8", "MIDI Tracks", "Inputs",  // 56 to 63
    "Audio Tracks", "Audio Inst", "Aux", "Busses", "Outputs", "User", "Shift", "Option",  // 64 to 71
    "Ctrl", "Cmd/Alt", "Read /Off", "Write", "Trim", "Touch", "Latch", "Group",  // 72 to 79
    "Save", "Undo", "Cancel", "Enter", "Marker", "Nudge", "Cycle", "Drop",  // 80 to 87
    "Replace", "Click", "Solo", "Rewind", "FastFwd", "Stop", "Play", "Record",  // 88 to 95
    "Up", "Down", "Left", "Right", "Zoom", "Scrub", "User A", "User B",  // 96 to 103
    "Touch.1", "Touch.2", "Touch.3", "Touch.4", "Touch.5", "Touch.6", "Touch.7", "Touch.8",  // 104 to 111
    "Touch.M", "", "", "", "", "", "", "",  // 112 to 119
    "", "", "", "", "", "", "", "",  // 120 to 127
};

// Chosen for User Defined (MCP) mode. It follows cubaseNotes except at a few function notes: 73
// and 76, for example, are empty here.
const NameRecord nuendoNotes[128] {
    "REC.1", "REC.2", "REC.3", "REC.4", "REC.5", "REC.6", "REC.7", "REC.8",  // 0 to 7
    "SOLO.1", "SOLO.2", "SOLO.3", "SOLO.4", "SOLO.5", "SOLO.6", "SOLO.7", "SOLO.8",  // 8 to 15
    "MUTE.1", "MUTE.2", "MUTE.3", "MUTE.4", "MUTE.5", "MUTE.6", "MUTE.7", "MUTE.8",  // 16 to 23
    "SEL.1", "SEL.2", "SEL.3", "SEL.4", "SEL.5", "SEL.6", "SEL.7", "SEL.8",  // 24 to 31
    "Mon1", "Mon2", "Mon3", "Mon4", "Mon5", "Mon6", "Mon7", "Mon8",  // 32 to 39
    "Page<<", "Page>>", "Pan", "Ins", "EQ", "FX-Send", "<<8", "8>>",  // 40 to 47
    "1<", ">1", "Flip", "Edit", "Name/Value", "SMPTE/Beats", "F1", "F2",  // 48 to 55
    "F3", "F4", "F5", "F6", "F7", "F8", "", "",  // 56 to 63
    "", "", "", "", "", "", "Undo", "Redo",  // 64 to 71
    "Save", "", "Read", "Write", "", "", "Mixer", "Motor",  // 72 to 79
    "VSTi", "Master", "", "Shift", "Trnspt<", "Trnspt>", "Loop", "Punch",  // 80 to 87
    "Prev", "Add", "Next", "Rewind", "FastFwd", "Stop", "Play", "Record",  // 88 to 95
    "Up", "Down", "Left", "Right", "Zoom", "Scrub", "User A", "User B",  // 96 to 103
    "Touch.1", "Touch.2", "Touch.3", "Touch.4", "Touch.5", "Touch.6", "Touch.7", "Touch.8",  // 104 to 111
    "Touch.M", "SMPTE LED", "Beats LED", "", "", "", "", "",  // 112 to 119
    "", "", "", "", "", "", "", "",  // 120 to 127
};

// Indexed not by the control's position but by the function number that getValueHUI returns for
// it, so one table serves every control kind in Pro Tools mode.
const NameRecord protoolsControlNames[128] {
    "Vol.1", "Vol.2", "Vol.3", "Vol.4", "Vol.5", "Vol.6", "Vol.7", "Vol.8",  // 0 to 7
    "Vol.M", "Pan.1", "Pan.2", "Pan.3", "Pan.4", "Pan.5", "Pan.6", "Pan.7",  // 8 to 15
    "Pan.8", "Tape Tspt?", "(nil)", "REC.1", "REC.2", "REC.3", "REC.4", "REC.5",  // 16 to 23
    "REC.6", "REC.7", "REC.8", "SOLO.1", "SOLO.2", "SOLO.3", "SOLO.4", "SOLO.5",  // 24 to 31
    "SOLO.6", "SOLO.7", "SOLO.8", "MUTE.1", "MUTE.2", "MUTE.3", "MUTE.4", "MUTE.5",  // 32 to 39
    "MUTE.6", "MUTE.7", "MUTE.8", "SEL.1", "SEL.2", "SEL.3", "SEL.4", "SEL.5",  // 40 to 47
    "SEL.6", "SEL.7", "SEL.8", "Mon1", "Mon2", "Mon3", "Mon4", "Mon5",  // 48 to 55
    "Mon6", "Mon7", "Mon8", "Cmd/Alt", "Shift", "Ctrl", "Option", "Alt",  // 56 to 63
    "Suspend", "?Read", "?Write", "?Touch", "?Latch", "?Trim", "?Off", "Assign",  // 64 to 71
    "Cancel", "Pan", "Plugin?", "Plugin Assign", "Compare", "Bypass", "Mix?", "Send A",  // 72 to 79
    "Send B", "Send C", "Send D", "Send E", "Edit", "IN", "OUT", "Punch",  // 80 to 87
    "Save", "Undo", "Enter", "Input", "Output", "Lock", "Flip", "Transpt",  // 88 to 95
    "MemLock", "<<8", "8>>", "1<", ">1", "Rewind", "FastFwd", "Loop",  // 96 to 103
    "Stop", "Play", "Record", "Down?", "Left?", "Zoom?", "Right?", "Up?",  // 104 to 111
    "Scrub?", "", "", "", "", "", "", "",  // 112 to 119
    "", "", "", "", "", "", "", "",  // 120 to 127
};

// Note n is named by its pitch class n % 12 and its octave n / 12 - 1, so 60 gives " C(4)" and 0
// gives " C(-1)". Natural notes carry a leading space, so each name has the same length as its
// sharp neighbour.
const NameRecord NOTE[128] {
    " C(-1)", "C#(-1)", " D(-1)", "D#(-1)", " E(-1)", " F(-1)", "F#(-1)", " G(-1)", "G#(-1)", " A(-1)", "A#(-1)", " B(-1)",  // 0 to 11
    " C(0)", "C#(0)", " D(0)", "D#(0)", " E(0)", " F(0)", "F#(0)", " G(0)", "G#(0)", " A(0)", "A#(0)", " B(0)",  // 12 to 23
    " C(1)", "C#(1)", " D(1)", "D#(1)", " E(1)", " F(1)", "F#(1)", " G(1)", "G#(1)", " A(1)", "A#(1)", " B(1)",  // 24 to 35
    " C(2)", "C#(2)", " D(2)", "D#(2)", " E(2)", " F(2)", "F#(2)", " G(2)", "G#(2)", " A(2)", "A#(2)", " B(2)",  // 36 to 47
    " C(3)", "C#(3)", " D(3)", "D#(3)", " E(3)", " F(3)", "F#(3)", " G(3)", "G#(3)", " A(3)", "A#(3)", " B(3)",  // 48 to 59
    " C(4)", "C#(4)", " D(4)", "D#(4)", " E(4)", " F(4)", "F#(4)", " G(4)", "G#(4)", " A(4)", "A#(4)", " B(4)",  // 60 to 71
    " C(5)", "C#(5)", " D(5)", "D#(5)", " E(5)", " F(5)", "F#(5)", " G(5)", "G#(5)", " A(5)", "A#(5)", " B(5)",  // 72 to 83
    " C(6)", "C#(6)", " D(6)", "D#(6)", " E(6)", " F(6)", "F#(6)", " G(6)", "G#(6)", " A(6)", "A#(6)", " B(6)",  // 84 to 95
    " C(7)", "C#(7)", " D(7)", "D#(7)", " E(7)", " F(7)", "F#(7)", " G(7)", "G#(7)", " A(7)", "A#(7)", " B(7)",  // 96 to 107
    " C(8)", "C#(8)", " D(8)", "D#(8)", " E(8)", " F(8)", "F#(8)", " G(8)", "G#(8)", " A(8)", "A#(8)", " B(8)",  // 108 to 119
    " C(9)", "C#(9)", " D(9)", "D#(9)", " E(9)", " F(9)", "F#(9)", " G(9)",  // 120 to 127
};

// Controller names by controller number, read by getName3 through NCPP[1]. "--" marks numbers that
// have no name of their own.
const NameRecord CC[128] {
    "Bank MSB*(GS)", "Modulation(GM)", "Breath", "--",  // 0 to 3
    "Foot Pedal", "Portamento Time(GM)", "Data Entry MSB(GM)", "Volume*(GM)",  // 4 to 7
    "Balance(GM)", "--", "Pan(GM)", "Expression*(GM)",  // 8 to 11
    "--", "--", "--", "--",  // 12 to 15
    "Gp Control #1", "Gp Control #2", "Gp Control #3", "Gp Control #4",  // 16 to 19
    "Gp Control #5", "Gp Control #6", "Gp Control #7", "Gp Control #8",  // 20 to 23
    "--", "--", "--", "--",  // 24 to 27
    "--", "--", "--", "--",  // 28 to 31
    "--", "--", "--", "--",  // 32 to 35
    "--", "--", "Data Entry LSB", "--",  // 36 to 39
    "--", "--", "--", "--",  // 40 to 43
    "--", "--", "--", "--",  // 44 to 47
    "--", "--", "--", "--",  // 48 to 51
    "--", "--", "--", "--",  // 52 to 55
    "--", "--", "--", "--",  // 56 to 59
    "--", "--", "--", "--",  // 60 to 63
    "Hold Pedal #1*(GM)", "Portamento(Gs)", "Sostenuto(Gs)", "Soft Pedal(Gs)",  // 64 to 67
    "Legato Pedal", "Hold Pedal #2", "Sound Variation", "Sound Timbre",  // 68 to 71
    "Sound Release Time", "Sound Attack Time", "Sound Brightness", "Sound Control #6",  // 72 to 75
    "Sound Control #7", "Sound Control #8", "Sound Control #9", "Sound Control #10",  // 76 to 79
    "GP Control #5", "GP Control #6", "GP Control #7", "GP Control #8",  // 80 to 83
    "Portamento Control(GS)", "--", "--", "--",  // 84 to 87
    "--", "--", "--", "Reverb Level(GS)",  // 88 to 91
    "Tremolo Depth", "Chorus Level(GS)", "Celeste Depth", "Phaser Depth",  // 92 to 95
    "Data Increment", "Data Decrement", "Non-RPN*Param LSB(GS)", "Non-RPN*Param MSB(GS)",  // 96 to 99
    "RPN*Parameter LSB(GM)", "RPN*Parameter MSB(GM)", "--", "--",  // 100 to 103
    "--", "--", "--", "--",  // 104 to 107
    "--", "--", "--", "--",  // 108 to 111
    "--", "--", "--", "--",  // 112 to 115
    "--", "--", "--", "--",  // 116 to 119
    "All Sound Off*(GS)", "Reset All Contorllers(GM)", "Local On/Off", "All Notes Off*(GM)",  // 120 to 123
    "Omni Mode Off", "Omni Mode On", "Mono Mode On", "Poly Mode On",  // 124 to 127
};

// Value-initialised, so none of its records holds any text.
const NameRecord PITCH[128] {};

// Knob, fader and master-fader names ignore the mode, because their getters pass only the index.
const NameRecord abletonLiveKnobs[8] { "Pan.1", "Pan.2", "Pan.3", "Pan.4", "Pan.5", "Pan.6", "Pan.7", "Pan.8" };

// Indices 0 to 7 name the eight faders, and 8 to 15 repeat the knob names, so getFaderName (mode,
// 9) gives "Pan.2".
const NameRecord abletonLiveFader[16] { "Vol.1", "Vol.2", "Vol.3", "Vol.4", "Vol.5", "Vol.6", "Vol.7", "Vol.8",
                                        "Pan.1", "Pan.2", "Pan.3", "Pan.4", "Pan.5", "Pan.6", "Pan.7", "Pan.8" };

// Index 1 holds the same text that getJogName returns for every index.
const NameRecord abletonLiveMasterFader[2] { "Vol.M", "Tape Tspt" };

// Indexed by message-type selection: 0 reads notes, 1 reads controllers, and both 2 and 3 share
// PITCH, one entry for each of the four msgTypes.
const NameRecord* const NCPP[4] { NOTE, CC, PITCH, PITCH };

const char msgTypes[4][20] { "Note", "CC", "Program", "Pitch" };

//==============================================================================
namespace
{
    // The table's length is deduced from its array type, so the bound always agrees with the
    // table. A negative or too-large i, such as 8 for abletonLiveKnobs, yields "" instead of
    // reading past the end. The pointer refers into a static table.
    template <size_t size>
    const char* recordOf (const NameRecord (&table)[size], int i)
    {
        return juce::isPositiveAndBelow (i, int (size)) ? table[i] : "";
    }
}

// Only Logic and User Defined have button tables of their own. Every other mode, including Pro
// Tools when called directly, falls to cubaseNotes.
const char* getButtonName (int mode, int n)
{
    switch (mode)
    {
        case CtMode::logic:       return recordOf (logicNotes, n);
        case CtMode::userDefined: return recordOf (nuendoNotes, n);
        default:                  return recordOf (cubaseNotes, n);
    }
}

const char* getKnobName (int, int i) { return recordOf (abletonLiveKnobs, i); }
const char* getFaderName (int, int i) { return recordOf (abletonLiveFader, i); }
const char* getMasterFaderName (int, int i) { return recordOf (abletonLiveMasterFader, i); }
// The jog wheel is a single control, so both the mode and the index are ignored.
const char* getJogName (int, int) { return "Tape Tspt"; }

// The list length always comes from nSelsInFunc for Pro Tools, whatever mode is passed. Mode and
// kind still go to getValueHUI to pick the function number, which recordOf then checks against the
// 128 HUI names.
const char* getNameHUI (int mode, int kind, int i)
{
    // An index outside the kind's list names nothing (rather than function 0).
    if (! juce::isPositiveAndBelow (i, nSelsInFunc (CtMode::proTools, kind)))
        return "";

    return recordOf (protoolsControlNames, getValueHUI (mode, kind, i));
}

// Pro Tools is tested before kind, so every kind in that mode is named from the HUI list. In the
// other modes an unknown kind gives "".
const char* getName (int mode, int kind, int i)
{
    if (mode == CtMode::proTools)
        return getNameHUI (mode, kind, i);

    switch (kind)
    {
        case CtKind::button:      return getButtonName (mode, i);
        case CtKind::knob:        return getKnobName (mode, i);
        case CtKind::jogWheel:    return getJogName (mode, i);
        case CtKind::fader:       return getFaderName (mode, i);
        case CtKind::masterFader: return getMasterFaderName (mode, i);
        default:                  return "";
    }
}

// Returns a juce::String rather than a table pointer, so a button's note entries can join two
// names.
juce::String getName3 (int mode, int kind, int i, int code)
{
    if (mode == CtMode::proTools)
        return getNameHUI (mode, kind, i);

    const bool isButton = lisp_v1::eqv (0, kind);
    const int sel = selForMsgType (kind, code);

    if (isButton)
    {
        const auto* table = NCPP[sel];

        // A note selection joins the note name, two spaces and the button name of the same number:
        // i = 60 in mode 0 gives " C(4)  F7".
        if (sel == 0)
            return strcat_ (recordOf (NOTE, i), "  ", getButtonName (mode, i));

        // Other button selections read the value's name straight from its table, with the same 0
        // to 127 bound that recordOf would apply.
        return juce::isPositiveAndBelow (i, 128) ? table[i] : "";
    }

    // For the other kinds the table is taken one step further along NCPP than sel, so a selection
    // of 0 reads CC names.
    if (inRange (kind, 1, 4))
        return juce::isPositiveAndBelow (i, 128) ? NCPP[sel + 1][i] : "";

    // Kinds outside 0 to 4 get an empty String.
    return {};
}
} // namespace Defa

// Reads const char* arguments up to the first null pointer, so the list must end with one, as
// strcat_ ensures. A null first argument counts as empty, and the arguments after it are still
// read. Each piece is decoded as UTF-8.
juce::String strcat_0 (const char* first, ...)
{
    juce::String result (juce::CharPointer_UTF8 (first != nullptr ? first : ""));

    va_list args;
    va_start (args, first);

    while (const char* next = va_arg (args, const char*))
        result += juce::String (juce::CharPointer_UTF8 (next));

    // va_end must pair with va_start before returning.
    va_end (args);
    return result;
}
