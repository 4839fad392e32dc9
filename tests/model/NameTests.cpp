// Display names of controls and values in every mode.

#include <gtest/gtest.h>

#include <algorithm>

#include "model/Arrays.h"
#include "model/ControllerMap.h"
#include "model/Names.h"

namespace
{
using Names = std::vector<juce::String>;
using NamedEntry = std::pair<int, const char*>;

// Writes prefix plus a 1-based counter into count consecutive slots from first, so numbered (n, 0,
// "REC.", 8) fills slots 0 to 7 with "REC.1" to "REC.8"; names must already hold at least first +
// count entries, because operator[] does not grow or check the vector.
void numbered (Names& names, int first, const char* prefix, int count)
{
    for (int i = 0; i < count; ++i)
        names[(size_t) (first + i)] = prefix + juce::String (i + 1);
}

// Assigns each name to its slot in the order given, so a later pair with a repeated index wins;
// the table builders call it after numbered so that fixed names replace generated ones in the same
// slots.
void overwrite (Names& names, std::initializer_list<NamedEntry> entries)
{
    for (const auto& [index, name] : entries)
        names[(size_t) index] = name;
}

// Builds the expected 128-slot button table once, in a function-local static, and hands every
// caller the same vector; slots that neither numbered nor overwrite touches keep a
// default-constructed juce::String.
const Names& cubaseNames()
{
    static const Names names = []
    {
        // One slot per note number 0 to 127, the range the tests index with n and i.
        Names n (128);
        numbered (n, 0, "REC.", 8);
        numbered (n, 8, "SOLO.", 8);
        numbered (n, 16, "MUTE.", 8);
        numbered (n, 24, "SEL.", 8);
        numbered (n, 32, "Mon", 8);
        // The run of eight "F" names occupies slots 54 to 61, leaving 62 to 69 untouched here;
        // logicNames fills that gap.
        numbered (n, 54, "F", 8);
        // Slots 104 to 111 get "Touch.1" to "Touch.8", and slot 112 is set separately to "Touch.M"
        // in the list below.
        numbered (n, 104, "Touch.", 8);
        // clang-format off
        overwrite (n, {
            { 40, "Page<<" }, { 41, "Page>>" }, { 42, "Pan" }, { 43, "Ins" }, { 44, "EQ" }, { 45, "FX-Send" },
            { 46, "<<8" }, { 47, "8>>" }, { 48, "1<" }, { 49, ">1" }, { 50, "Flip" }, { 51, "Edit" },
            { 52, "Name/Value" }, { 53, "SMPTE/Beats" },
            { 70, "Undo" }, { 71, "Redo" }, { 72, "Save" }, { 73, "Revert" }, { 74, "Read" }, { 75, "Write" },
            { 76, "Sends" }, { 77, "Project" }, { 78, "Mixer" }, { 79, "Motors" }, { 80, "VSTi" },
            { 81, "Master" }, { 82, "Solo" }, { 83, "Shift" }, { 84, "Trnspt<" }, { 85, "Trnspt>" },
            { 86, "Loop" }, { 87, "Punch" }, { 88, "Prev" }, { 89, "Add" }, { 90, "Next" }, { 91, "Rewind" },
            { 92, "FastFwd" }, { 93, "Stop" }, { 94, "Play" }, { 95, "Record" }, { 96, "Up" }, { 97, "Down" },
            { 98, "Left" }, { 99, "Right" }, { 100, "Zoom" }, { 101, "Scrub" }, { 102, "User A" },
            { 103, "User B" }, { 112, "Touch.M" }, { 113, "SMPTE LED" }, { 114, "Beats LED" },
        });
        // clang-format on
        return n;
    }();
    return names;
}

// Differs from cubaseNames only in the slots overwritten below, including clearing 113 and 114, so
// any slot not listed keeps the value built by cubaseNames.
const Names& logicNames()
{
    static const Names names = []
    {
        // auto deduces a plain Names here, so this copies the shared table; overwriting the copy
        // leaves what cubaseNames returns to other callers unchanged.
        auto n = cubaseNames();
        // clang-format off
        overwrite (n, {
            { 40, "Track" }, { 41, "Send" }, { 42, "Pan/ Surround" }, { 43, "Plug-in" }, { 45, "Inst." },
            { 51, "Global View" }, { 52, "Name/ Value" }, { 53, "SMPTE /Beats" },
            { 62, "MIDI Tracks" }, { 63, "Inputs" }, { 64, "Audio Tracks" }, { 65, "Audio Inst" }, { 66, "Aux" },
            { 67, "Busses" }, { 68, "Outputs" }, { 69, "User" }, { 70, "Shift" }, { 71, "Option" },
            { 72, "Ctrl" }, { 73, "Cmd/Alt" }, { 74, "Read /Off" }, { 76, "Trim" }, { 77, "Touch" },
            { 78, "Latch" }, { 79, "Group" }, { 80, "Save" }, { 81, "Undo" }, { 82, "Cancel" }, { 83, "Enter" },
            { 84, "Marker" }, { 85, "Nudge" }, { 86, "Cycle" }, { 87, "Drop" }, { 88, "Replace" },
            { 89, "Click" }, { 90, "Solo" }, { 113, "" }, { 114, "" },
        });
        // clang-format on
        return n;
    }();
    return names;
}

// Same copy-then-overwrite scheme as logicNames, with four slots cleared and slot 79 renamed;
// buttonNamesOfMode uses this table for CtMode::userDefined.
const Names& nuendoNames()
{
    static const Names names = []
    {
        auto n = cubaseNames();
        overwrite (n, { { 73, "" }, { 76, "" }, { 77, "" }, { 82, "" }, { 79, "Motor" } });
        return n;
    }();
    return names;
}

// Built from scratch rather than from cubaseNames, because the numbered runs sit at different
// offsets: Vol. 0 to 7, Pan. 9 to 16, REC. 19 to 26, SOLO. 27 to 34, MUTE. 35 to 42, SEL. 43 to 50
// and Mon 51 to 58, with slots 8, 17 and 18 filled by overwrite.
const Names& huiNames()
{
    static const Names names = []
    {
        Names n (128);
        numbered (n, 0, "Vol.", 8);
        numbered (n, 9, "Pan.", 8);
        numbered (n, 19, "REC.", 8);
        numbered (n, 27, "SOLO.", 8);
        numbered (n, 35, "MUTE.", 8);
        numbered (n, 43, "SEL.", 8);
        numbered (n, 51, "Mon", 8);
        // clang-format off
        overwrite (n, {
            { 8, "Vol.M" }, { 17, "Tape Tspt?" }, { 18, "(nil)" },
            { 59, "Cmd/Alt" }, { 60, "Shift" }, { 61, "Ctrl" }, { 62, "Option" }, { 63, "Alt" },
            { 64, "Suspend" }, { 65, "?Read" }, { 66, "?Write" }, { 67, "?Touch" }, { 68, "?Latch" },
            { 69, "?Trim" }, { 70, "?Off" }, { 71, "Assign" }, { 72, "Cancel" }, { 73, "Pan" },
            { 74, "Plugin?" }, { 75, "Plugin Assign" }, { 76, "Compare" }, { 77, "Bypass" }, { 78, "Mix?" },
            { 79, "Send A" }, { 80, "Send B" }, { 81, "Send C" }, { 82, "Send D" }, { 83, "Send E" },
            { 84, "Edit" }, { 85, "IN" }, { 86, "OUT" }, { 87, "Punch" }, { 88, "Save" }, { 89, "Undo" },
            { 90, "Enter" }, { 91, "Input" }, { 92, "Output" }, { 93, "Lock" }, { 94, "Flip" },
            { 95, "Transpt" }, { 96, "MemLock" }, { 97, "<<8" }, { 98, "8>>" }, { 99, "1<" }, { 100, ">1" },
            { 101, "Rewind" }, { 102, "FastFwd" }, { 103, "Loop" }, { 104, "Stop" }, { 105, "Play" },
            { 106, "Record" }, { 107, "Down?" }, { 108, "Left?" }, { 109, "Zoom?" }, { 110, "Right?" },
            { 111, "Up?" }, { 112, "Scrub?" },
        });
        // clang-format on
        return n;
    }();
    return names;
}

// Every slot starts as "--", so a controller number without an entry below keeps that placeholder,
// which the chooser tests expect for numbers such as 3.
const Names& controllerNames()
{
    static const Names names = []
    {
        Names n (128, "--");
        // Slots 16 to 23 become "Gp Control #1" to "Gp Control #8"; none of the overwrite entries
        // below land in that range.
        numbered (n, 16, "Gp Control #", 8);
        // clang-format off
        overwrite (n, {
            { 0, "Bank MSB*(GS)" }, { 1, "Modulation(GM)" }, { 2, "Breath" }, { 4, "Foot Pedal" },
            { 5, "Portamento Time(GM)" }, { 6, "Data Entry MSB(GM)" }, { 7, "Volume*(GM)" },
            { 8, "Balance(GM)" }, { 10, "Pan(GM)" }, { 11, "Expression*(GM)" }, { 38, "Data Entry LSB" },
            { 64, "Hold Pedal #1*(GM)" }, { 65, "Portamento(Gs)" }, { 66, "Sostenuto(Gs)" },
            { 67, "Soft Pedal(Gs)" }, { 68, "Legato Pedal" }, { 69, "Hold Pedal #2" },
            { 70, "Sound Variation" }, { 71, "Sound Timbre" }, { 72, "Sound Release Time" },
            { 73, "Sound Attack Time" }, { 74, "Sound Brightness" }, { 75, "Sound Control #6" },
            { 76, "Sound Control #7" }, { 77, "Sound Control #8" }, { 78, "Sound Control #9" },
            { 79, "Sound Control #10" }, { 80, "GP Control #5" }, { 81, "GP Control #6" },
            { 82, "GP Control #7" }, { 83, "GP Control #8" }, { 84, "Portamento Control(GS)" },
            { 91, "Reverb Level(GS)" }, { 92, "Tremolo Depth" }, { 93, "Chorus Level(GS)" },
            { 94, "Celeste Depth" }, { 95, "Phaser Depth" }, { 96, "Data Increment" },
            { 97, "Data Decrement" }, { 98, "Non-RPN*Param LSB(GS)" }, { 99, "Non-RPN*Param MSB(GS)" },
            { 100, "RPN*Parameter LSB(GM)" }, { 101, "RPN*Parameter MSB(GM)" },
            { 120, "All Sound Off*(GS)" }, { 121, "Reset All Contorllers(GM)" }, { 122, "Local On/Off" },
            { 123, "All Notes Off*(GM)" }, { 124, "Omni Mode Off" }, { 125, "Omni Mode On" },
            { 126, "Mono Mode On" }, { 127, "Poly Mode On" },
        });
        // clang-format on
        return n;
    }();
    return names;
}

// Picks the pitch class from note % 12 and the octave from note / 12 - 1, so 61 gives "C#" and 4,
// producing "C#(4)"; natural names carry a leading space so every pitch class is two characters
// wide; callers pass 0 to 127.
juce::String noteName (int note)
{
    static const char* const pitchClasses[] { " C", "C#", " D", "D#", " E", " F", "F#", " G", "G#", " A", "A#", " B" };
    return juce::String (pitchClasses[note % 12]) + "(" + juce::String (note / 12 - 1) + ")";
}

// Logic maps to logicNames and userDefined to nuendoNames, while every other mode, proTools
// included, falls through to cubaseNames; for that reason the per-mode test skips proTools.
const Names& buttonNamesOfMode (int mode)
{
    return mode == CtMode::logic ? logicNames() : mode == CtMode::userDefined ? nuendoNames() : cubaseNames();
}

//==============================================================================
TEST (NameTablesTest, RecordsHoldTheirNames)
{
    // clang-format off
    const std::pair<const Defa::NameRecord*, const Names*> tables[] {
        { Defa::cubaseNotes,          &cubaseNames() },
        { Defa::logicNotes,           &logicNames() },
        { Defa::nuendoNotes,          &nuendoNames() },
        { Defa::protoolsControlNames, &huiNames() },
        { Defa::CC,                   &controllerNames() },
    };
    // clang-format on

    for (size_t t = 0; t < std::size (tables); ++t)
    {
        // Each pair compares a Defa record array against the table this file builds; the trace
        // shows which pair failed, since all five share one loop.
        SCOPED_TRACE ("table " + juce::String ((int) t));
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ (juce::String (tables[t].first[i]), (*tables[t].second)[(size_t) i]) << "record " << i;
    }

    // 128 slots, less the 8 "Gp Control" slots, less the 51 overwrite entries, leaves 69
    // placeholders.
    EXPECT_EQ (std::count (controllerNames().begin(), controllerNames().end(), "--"), 69);

    // Every pitch record is checked to be equal to the empty literal.
    for (int i = 0; i < 128; ++i)
        EXPECT_STREQ (Defa::PITCH[i], "") << "record " << i;

    // The order here is note, control change, program, pitch.
    const char* const types[] { "Note", "CC", "Program", "Pitch" };
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ (Defa::msgTypes[i], types[i]);

    // NCPP picks the name table for a message-type selection; program and pitch share PITCH, so
    // the chooser names of those types come out empty, as the getName3 cases with code 12 and 14
    // expect.
    EXPECT_EQ (Defa::NCPP[0], Defa::NOTE);
    EXPECT_EQ (Defa::NCPP[1], Defa::CC);
    EXPECT_EQ (Defa::NCPP[2], Defa::PITCH);
    EXPECT_EQ (Defa::NCPP[3], Defa::PITCH);
}

// Checks all 128 NOTE records against noteName, then pins a few literals so that an error shared
// by noteName and the table cannot pass unnoticed; for example 127 % 12 = 7 gives " G" and 127 /
// 12 - 1 = 9 gives " G(9)".
TEST (NameTablesTest, NoteNamesCarryPitchClassAndOctave)
{
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ (juce::String (Defa::NOTE[note]), noteName (note)) << "note " << note;

    // clang-format off
    const NamedEntry spotChecks[] {
        { 0, " C(-1)" }, { 11, " B(-1)" }, { 12, " C(0)" }, { 60, " C(4)" }, { 61, "C#(4)" }, { 64, " E(4)" },
        { 127, " G(9)" },
    };
    // clang-format on

    for (const auto& [note, name] : spotChecks)
        EXPECT_STREQ (Defa::NOTE[note], name);
}

TEST (ButtonNameTest, EachModeUsesItsDawsNames)
{
    for (int mode = 0; mode < CtMode::numModes; ++mode)
    {
        // buttonNamesOfMode has no HUI table, so proTools is skipped here; HuiNameTest covers that
        // mode.
        if (mode == CtMode::proTools)
            continue;

        SCOPED_TRACE ("mode " + CtMode::slugForType (mode));
        const auto& expected = buttonNamesOfMode (mode);

        for (int n = 0; n < 128; ++n)
        {
            // getButtonName and the general getName with CtKind::button must give the same name
            // for every note.
            EXPECT_EQ (juce::String (Defa::getButtonName (mode, n)), expected[(size_t) n]) << "note " << n;
            EXPECT_EQ (juce::String (Defa::getName (mode, CtKind::button, n)), expected[(size_t) n]) << "note " << n;
        }
    }

    // Mode 7 falls to the cubaseNames table and mode 1 uses logicNames, so the same slot 52 reads
    // "Name/Value" in one and "Name/ Value" in the other.
    EXPECT_STREQ (Defa::getButtonName (7, 52), "Name/Value");
    EXPECT_STREQ (Defa::getButtonName (1, 52), "Name/ Value");
}

// For each kind other than button, the Mackie names depend only on the kind and the index, never
// on which of these modes is chosen.
TEST (MackieNameTest, KnobJogAndFaderNamesAreTheSameInEveryMackieMode)
{
    const Names knobs { "Pan.1", "Pan.2", "Pan.3", "Pan.4", "Pan.5", "Pan.6", "Pan.7", "Pan.8" };
    // Entry i names the i-th item of the Mackie fader lookup list: eight items, then values 16 to
    // 23, so entries 8 to 15 read as the knob names.
    const Names faders { "Vol.1", "Vol.2", "Vol.3", "Vol.4", "Vol.5", "Vol.6", "Vol.7", "Vol.8",
                         "Pan.1", "Pan.2", "Pan.3", "Pan.4", "Pan.5", "Pan.6", "Pan.7", "Pan.8" };
    // Unlike the HUI table's "Tape Tspt?", the Mackie master fader's second name has no question
    // mark.
    const Names masterFader { "Vol.M", "Tape Tspt" };

    for (int mode : { 0, 1, 3, 4, 10 })
    {
        SCOPED_TRACE ("mode " + juce::String (mode));

        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (juce::String (Defa::getName (mode, CtKind::knob, i)), knobs[(size_t) i]);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (juce::String (Defa::getName (mode, CtKind::fader, i)), faders[(size_t) i]);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ (juce::String (Defa::getName (mode, CtKind::masterFader, i)), masterFader[(size_t) i]);
        // The jog wheel name ignores the index: even 127, far beyond the one-entry jog lookup
        // list, still gives "Tape Tspt".
        for (int i : { 0, 1, 5, 127 })
            EXPECT_STREQ (Defa::getName (mode, CtKind::jogWheel, i), "Tape Tspt");

        // Kind 5 lies outside button to master-fader, and yields an empty name rather than a
        // failure.
        EXPECT_STREQ (Defa::getName (mode, 5, 0), "");
    }
}

// In mode 2 entry i of a kind names huiNames()[functions[i]], so HUI button entry 0 is function
// 18, "(nil)", and fader entry 8 is function 9, "Pan.1".
TEST (HuiNameTest, EveryKindsListNamesItsHuiFunctions)
{
    // clang-format off
    const std::pair<int, std::vector<int>> functionsOfKind[] {
        { CtKind::button,      {} },   // filled below: 18 to 112
        { CtKind::knob,        { 9, 10, 11, 12, 13, 14, 15, 16 } },
        { CtKind::jogWheel,    { 17 } },
        { CtKind::fader,       { 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16 } },
        { CtKind::masterFader, { 8, 17 } },
    };
    // clang-format on

    for (auto [kind, functions] : functionsOfKind)
    {
        // The structured binding copies each pair, so this push_back fills only the copy for this
        // pass and leaves the button entry in functionsOfKind empty.
        if (kind == CtKind::button)
            for (int f = 18; f <= 112; ++f)
                functions.push_back (f);

        SCOPED_TRACE ("kind " + CtKind::slugForType (kind));

        for (size_t i = 0; i < functions.size(); ++i)
        {
            const auto& expected = huiNames()[(size_t) functions[i]];
            // getNameHUI and the general getName must agree whenever the mode is 2.
            EXPECT_EQ (juce::String (Defa::getNameHUI (2, kind, (int) i)), expected) << "entry " << i;
            EXPECT_EQ (juce::String (Defa::getName (2, kind, (int) i)), expected) << "entry " << i;

            // The message type does not matter for a HUI function's name.
            for (int code : { 9, 11, 12, 14 })
                EXPECT_EQ (Defa::getName3 (2, kind, (int) i, code), expected) << "entry " << i << ", code " << code;
        }
    }
}

// One getName3 call and its expected text; the label test reuses the struct with i as a stored
// value.
struct Name3Case
{
    int mode, kind, i, code;
    const char* expected;
};

// Button items with code 9 join noteName, two spaces and the mode's button name: mode 1, item 40
// gives " E(2)" (40 % 12 = 4, 40 / 12 - 1 = 2) plus "Track"; mode 3 slot 73 was cleared by
// nuendoNames, leaving "C#(5)  ". Code 11 reads controllerNames, code 12 and code 14 on a fader
// give "", and mode 2 names the HUI function whatever the code.
TEST (ChooserNameTest, NamesOfValueChooserItems)
{
    // clang-format off
    const Name3Case cases[] {
        { 0, CtKind::button,        0,  9, " C(-1)  REC.1" },
        { 1, CtKind::button,       40,  9, " E(2)  Track" },
        { 3, CtKind::button,       73,  9, "C#(5)  " },
        { 3, CtKind::button,      102,  9, "F#(7)  User A" },
        { 7, CtKind::button,       52,  9, " E(3)  Name/Value" },
        { 0, CtKind::button,      127,  9, " G(9)  " },
        { 0, CtKind::button,        0, 14, " C(-1)  REC.1" },   // not a button's type: read as note
        { 0, CtKind::button,        7, 11, "Volume*(GM)" },
        { 1, CtKind::button,        3, 11, "--" },
        { 0, CtKind::button,        7, 12, "" },
        { 0, CtKind::knob,          3,  0, "--" },              // not a knob's type: read as control change
        { 1, CtKind::knob,         10, 11, "Pan(GM)" },
        { 0, CtKind::masterFader, 121, 11, "Reset All Contorllers(GM)" },
        { 0, CtKind::fader,         7, 14, "" },
        { 3, CtKind::jogWheel,     64, 14, "" },
        { 3, CtKind::jogWheel,     64, 11, "Hold Pedal #1*(GM)" },
        { 0, 5,                     3, 11, "" },
        { 2, CtKind::button,        0,  9, "(nil)" },
        { 2, CtKind::fader,         8, 14, "Pan.1" },
        { 2, CtKind::masterFader,   1, 11, "Tape Tspt?" },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (Defa::getName3 (c.mode, c.kind, c.i, c.code), c.expected)
            << "mode " << c.mode << ", kind " << c.kind << ", item " << c.i << ", code " << c.code;
}

// Sweeps the whole chooser for three Mackie modes instead of spot checks: every button item with
// code 9 and every knob item with code 11.
TEST (ChooserNameTest, MackieChooserListsEveryNoteAndController)
{
    for (int mode : { 0, 1, 3 })
        for (int i = 0; i < 128; ++i)
        {
            SCOPED_TRACE ("mode " + juce::String (mode) + ", item " + juce::String (i));
            EXPECT_EQ (Defa::getName3 (mode, CtKind::button, i, 9),
                       noteName (i) + "  " + buttonNamesOfMode (mode)[(size_t) i]);
            EXPECT_EQ (Defa::getName3 (mode, CtKind::knob, i, 11), controllerNames()[(size_t) i]);
        }
}

// strcat_ joins all its pieces, and an empty piece adds nothing; strcat_0 stops at the first
// nullptr, so "z" after it is dropped and "xy" remains.
TEST (ChooserNameTest, ConcatenationStopsAtTheFirstNullPointer)
{
    EXPECT_EQ (strcat_ ("a", "", "c"), "ac");
    EXPECT_EQ (strcat_0 ("only", nullptr), "only");
    EXPECT_EQ (strcat_0 ("x", "y", nullptr, "z", nullptr), "xy");
}

TEST (LabelNameTest, ControlLabelsFromStoredValues)
{
    // A label finds the selection from the stored value, then names it.
    // clang-format off
    const Name3Case cases[] {   // i holds the stored value; code unused
        { 1, CtKind::button,       40, 0, "Track" },
        { 0, CtKind::fader,         0, 0, "Vol.1" },
        { 0, CtKind::masterFader,  60, 0, "Tape Tspt" },
        { 0, CtKind::knob,         20, 0, "Pan.5" },
        { 2, CtKind::button,      106, 0, "Record" },
        { 2, CtKind::knob,         16, 0, "Pan.8" },
        { 2, CtKind::fader,         3, 0, "Vol.4" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // Value to selection: mode 0 knob value 20 sits at position 4 of the list 16 to 23, and
        // selection 4 names "Pan.5"; mode 2 button value 106 gives 106 - 18 = 88, which names
        // huiNames()[106], "Record".
        const int selection = Defa::indexForvalue (c.mode, c.kind, c.i);
        // ASSERT rather than EXPECT, so that a value missing from the list stops the test before
        // getName is handed -1.
        ASSERT_GE (selection, 0) << "mode " << c.mode << ", kind " << c.kind << ", value " << c.i;
        EXPECT_STREQ (Defa::getName (c.mode, c.kind, selection), c.expected);
    }
}
} // namespace
