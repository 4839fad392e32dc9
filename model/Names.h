#pragma once

#include <juce_core/juce_core.h>

/** Display names of controls and values: Mackie button names per DAW, knob, fader and
    master-fader names, HUI function names, MIDI note names, controller names and the
    names of the message types. Name functions return pointers into constant tables. */
namespace Defa
{
    using NameRecord = char[40];

    // Button names by note number: MCP and the unmapped modes ("cubase"), Logic, and User
    // Defined (MCP) ("nuendo"), each named for the DAW it was first written for.
    extern const NameRecord cubaseNotes[128];
    extern const NameRecord logicNotes[128];
    extern const NameRecord nuendoNotes[128];
    extern const NameRecord abletonLiveKnobs[8];
    extern const NameRecord abletonLiveFader[16];
    extern const NameRecord abletonLiveMasterFader[2];
    extern const NameRecord protoolsControlNames[128];
    extern const NameRecord NOTE[128];
    extern const NameRecord CC[128];
    extern const NameRecord PITCH[128];

    /** "Note, CC, program, pitch": value-name tables by message type. */
    extern const NameRecord* const NCPP[4];

    /** Message type names in the order of tyvaOfSele. */
    extern const char msgTypes[4][20];

    const char* getButtonName (int mode, int n);
    const char* getKnobName (int mode, int i);
    const char* getFaderName (int mode, int i);
    const char* getMasterFaderName (int mode, int i);
    const char* getJogName (int mode, int i);
    /** Name of the i-th HUI function of a kind's list. */
    const char* getNameHUI (int mode, int kind, int i);
    /** Name of item i of the list that names values, as a label shows it. */
    const char* getName (int mode, int kind, int i);

    /** Name of item i of the value chooser of a control whose message type code is code ("3":
        the third way to name a value, after getName and getNameHUI). */
    juce::String getName3 (int mode, int kind, int i, int code);
}

/** Concatenates NUL-terminated strings up to the first null pointer ("strcat" over any number). */
juce::String strcat_0 (const char* first, ...);

inline constexpr auto strcat_ = [] (const char* first, const char* second, const char* third)
{
    return strcat_0 (first, second, third, nullptr);
};
