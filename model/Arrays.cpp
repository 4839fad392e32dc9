/*
 * Holds factory tables for a surface's controls, indexed by a control's index within its kind, and
 * lookups from a mode, kind and selection index to a stored value and back. In the HUI mode every
 * lookup reads the HUI tables and offers the counts huiListLength gives. Other modes use per-kind
 * tables for knobs, jog wheel and faders, and the index itself for buttons. selForval and
 * selForval2 invert getValue and getValue2 by linear search. factoryValue finds a control's
 * default from its id through indexForId and typeForId.
 */
#include "model/Arrays.h"

#include "model/Vocabulary.h"

namespace Defa
{
// Ids 1 to 54 send notes on channel 1 in the HUI mode, whatever its map says; its values live in the map.
const TableRecord lv[numControls] {
    { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 },  // ids 1 to 6
    { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 },  // ids 7 to 12
    { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 },  // ids 13 to 18
    { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 },  // ids 19 to 24
    { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 },  // ids 25 to 30
    { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 },  // ids 31 to 36
    { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 },  // ids 37 to 42
    { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 },  // ids 43 to 48
    { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 }, { 9, 0x90, 0 },  // ids 49 to 54
    // ids 55 to 114: no assignment
};

// Entries are indexed by id minus one, as the row notes show. For entries 0 to 39 the third field
// equals the index, which getButtonValue2 returns without reading the table. The first field of
// every record is one of tyvaOfSele's values.
const TableRecord cubaseButtons0[numControls] {
    {  9, 0x90,   0 }, {  9, 0x90,   1 }, {  9, 0x90,   2 }, {  9, 0x90,   3 }, {  9, 0x90,   4 }, {  9, 0x90,   5 },  // ids 1 to 6
    {  9, 0x90,   6 }, {  9, 0x90,   7 }, {  9, 0x90,   8 }, {  9, 0x90,   9 }, {  9, 0x90,  10 }, {  9, 0x90,  11 },  // ids 7 to 12
    {  9, 0x90,  12 }, {  9, 0x90,  13 }, {  9, 0x90,  14 }, {  9, 0x90,  15 }, {  9, 0x90,  16 }, {  9, 0x90,  17 },  // ids 13 to 18
    {  9, 0x90,  18 }, {  9, 0x90,  19 }, {  9, 0x90,  20 }, {  9, 0x90,  21 }, {  9, 0x90,  22 }, {  9, 0x90,  23 },  // ids 19 to 24
    {  9, 0x90,  24 }, {  9, 0x90,  25 }, {  9, 0x90,  26 }, {  9, 0x90,  27 }, {  9, 0x90,  28 }, {  9, 0x90,  29 },  // ids 25 to 30
    {  9, 0x90,  30 }, {  9, 0x90,  31 }, {  9, 0x90,  32 }, {  9, 0x90,  33 }, {  9, 0x90,  34 }, {  9, 0x90,  35 },  // ids 31 to 36
    {  9, 0x90,  36 }, {  9, 0x90,  37 }, {  9, 0x90,  38 }, {  9, 0x90,  39 }, {  9, 0x90,  52 }, {  9, 0x90,  53 },  // ids 37 to 42
    {  9, 0x90,  88 }, {  9, 0x90,  90 }, {  9, 0x90,  51 }, {  9, 0x90,   0 }, {  9, 0x90,  54 }, {  9, 0x90,  55 },  // ids 43 to 48
    {  9, 0x90,  56 }, {  9, 0x90,  57 }, {  9, 0x90,  58 }, {  9, 0x90,  59 }, {  9, 0x90,  60 }, {  9, 0x90,  61 },  // ids 49 to 54
    {  9, 0x90,  40 }, {  9, 0x90,  41 }, {  9, 0x90,  42 }, {  9, 0x90,  43 }, {  9, 0x90,  44 }, {  9, 0x90,  45 },  // ids 55 to 60
    {  9, 0x90,  74 }, {  9, 0x90,  75 }, {  9, 0x90,  76 }, {  9, 0x90,  77 }, {  9, 0x90,  78 }, {  9, 0x90,  79 },  // ids 61 to 66
    {  9, 0x90,  70 }, {  9, 0x90,  71 }, {  9, 0x90,  80 }, {  9, 0x90,  81 }, {  9, 0x90,  72 }, {  9, 0x90,  73 },  // ids 67 to 72
    {  9, 0x90,  82 }, {  9, 0x90,  83 }, {  9, 0x90,   0 }, {  9, 0x90,  50 }, {  9, 0x90,  84 }, {  9, 0x90,  85 },  // ids 73 to 78
    {  9, 0x90,  46 }, {  9, 0x90,  47 }, {  9, 0x90,  48 }, {  9, 0x90,  49 }, {  9, 0x90,  91 }, {  9, 0x90,  92 },  // ids 79 to 84
    {  9, 0x90,  86 }, {  9, 0x90,  93 }, {  9, 0x90,  94 }, {  9, 0x90,  95 }, {  9, 0x90, 101 }, {  9, 0x90,  96 },  // ids 85 to 90
    {  9, 0x90,  98 }, {  9, 0x90, 100 }, {  9, 0x90,  99 }, {  9, 0x90,  97 }, { 11, 0xB0,  16 }, { 11, 0xB0,  17 },  // ids 91 to 96
    { 11, 0xB0,  18 }, { 11, 0xB0,  19 }, { 11, 0xB0,  20 }, { 11, 0xB0,  21 }, { 11, 0xB0,  22 }, { 11, 0xB0,  23 },  // ids 97 to 102
    { 11, 0xB0,  60 }, { 14, 0xE0,   0 }, { 14, 0xE1,   0 }, { 14, 0xE2,   0 }, { 14, 0xE3,   0 }, { 14, 0xE4,   0 },  // ids 103 to 108
    { 14, 0xE5,   0 }, { 14, 0xE6,   0 }, { 14, 0xE7,   0 }, { 14, 0xE8,   0 }, {  9, 0x90, 102 }, {  9, 0x90, 103 },  // ids 109 to 114
};

// The fader table repeats these knob values at entries 8 to 15, and the master fader's second
// entry equals the jog wheel's value.
const juce::uint8 abletonLiveKnobValues[8] { 16, 17, 18, 19, 20, 21, 22, 23 };
const juce::uint8 abletonLiveJogWheelValues[1] { 60 };
const juce::uint8 abletonLiveFaderValues[16] { 0, 0, 0, 0, 0, 0, 0, 0, 16, 17, 18, 19, 20, 21, 22, 23 };
const juce::uint8 abletonLiveMasterFaderValues[2] { 0, 60 };

// huiListLength offers 95 of these 103 entries. selForval therefore never returns the eight after
// the "never offered" mark, though getValueHUI still reads them.
const juce::uint8 protoolsButtonIndexes[103] {
     18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,
     34,  35,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,
     50,  51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,
     66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,
     82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,
     98,  99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112,
    // never offered
    113, 114, 115, 116, 117, 118, 18, 18
};
const juce::uint8 protoolsKnobIndexes[8] { 9, 10, 11, 12, 13, 14, 15, 16 };
const juce::uint8 protoolsJogIndexes[1] { 17 };
// Entries 8 to 15 repeat the knob list, and the master's 17 is the jog's. A HUI fader search for
// value 9 therefore finds index 8.
const juce::uint8 protoolsFaderIndexes[16] { 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16 };
const juce::uint8 protoolsMasterFaderIndexes[2] { 8, 17 };

// Entry k is the HUI factory function of the button with kind index 40 + k.
const juce::uint8 protoolsButtonDefaults[56] {
     59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,  74,
     75,  76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  86,  87,  88,  89,  90,
     91,  92,  93,  94,  95,  96,  97,  98,  99, 100, 101, 102, 103, 104, 105, 106,
    112, 111, 108, 109, 110, 107,  18,   1
};

// Buttons choose among the first three entries, and other kinds among the second and fourth; see
// selForMsgType.
const int tyvaOfSele[4] { 9, 11, 12, 14 };

//==============================================================================
namespace
{
    // This mode number selects the HUI tables in every lookup here except factoryValue's own
    // branch, which asks CtMode::isMack instead.
    constexpr int huiMode = CtMode::proTools;

    template <size_t size>
    int entryOf (const juce::uint8 (&table)[size], int i, int usedEntries = int (size))
    {
        // Any i below 0, or at or past the smaller of usedEntries and the table size, reads as 0
        // instead of reading outside the table.
        return juce::isPositiveAndBelow (i, juce::jmin (usedEntries, int (size))) ? table[i] : 0;
    }

    /** Number of entries of a kind's HUI function list that are offered. */
    int huiListLength (int kind)
    {
        switch (kind)
        {
            case CtKind::button:      return 95;
            case CtKind::knob:        return 8;
            case CtKind::jogWheel:    return 1;
            case CtKind::fader:       return 16;
            case CtKind::masterFader: return 2;
            default:                  return 0;
        }
    }
}

int getButtonValue2 (int mode, int k)
{
    // Below 40 the index is its own value in both modes, negative indexes included.
    if (k < 40)
        return k;

    if (! juce::isPositiveAndBelow (k, numControls))
        return 0;

    // Every third field of lv is 0, so in the HUI mode each index from 40 to numControls - 1 gives
    // 0. In other modes index 42 gives 88, from the row for ids 43 to 48.
    return mode == huiMode ? lv[k][2] : cubaseButtons0[k][2];
}

int factoryValue (int mode, int id)
{
    const int k = indexForId (id);
    const int kind = typeForId (id);

    // Modes for which isMack is true reuse the per-mode lookups. Any other mode falls through to
    // the HUI defaults below, whatever its number.
    if (CtMode (mode).isMack())
        return kind == CtKind::button ? getButtonValue2 (mode, k) : getValue (mode, kind, k);

    if (kind == CtKind::button)
    {
        if (k < 40)
            return k + 19;

        // Indexes 40 to 93 read entries 0 to 53. Entries 0 to 47 continue the k + 19 run, so
        // indexes 0 to 87 give 19 to 106 in sequence.
        if (k <= 93)
            return protoolsButtonDefaults[k - 40];

        // The pedal inputs have no HUI function of their own: "(nil)".
        return 18;
    }

    return getValueHUI (mode, kind, k);
}

// The button value is the selection index itself, with no range check.
int getButtonValue (int, int i) { return i; }
int getKnobValue (int, int i) { return entryOf (abletonLiveKnobValues, i); }
int getJogValue (int, int i) { return entryOf (abletonLiveJogWheelValues, i); }
int getFaderValue (int, int i) { return entryOf (abletonLiveFaderValues, i); }
int getMasterFaderValue (int, int i) { return entryOf (abletonLiveMasterFaderValues, i); }

int getValueHUI (int, int kind, int i)
{
    switch (kind)
    {
        case CtKind::button:      return entryOf (protoolsButtonIndexes, i);
        case CtKind::knob:        return entryOf (protoolsKnobIndexes, i);
        case CtKind::jogWheel:    return entryOf (protoolsJogIndexes, i);
        case CtKind::fader:       return entryOf (protoolsFaderIndexes, i);
        case CtKind::masterFader: return entryOf (protoolsMasterFaderIndexes, i);
        default:                  return 0;
    }
}

int getValue (int mode, int kind, int i)
{
    if (mode == huiMode)
        return getValueHUI (mode, kind, i);

    switch (kind)
    {
        case CtKind::button:      return getButtonValue (mode, i);
        case CtKind::knob:        return getKnobValue (mode, i);
        case CtKind::jogWheel:    return getJogValue (mode, i);
        case CtKind::fader:       return getFaderValue (mode, i);
        case CtKind::masterFader: return getMasterFaderValue (mode, i);
        default:                  return 0;
    }
}

int getValue2 (int mode, int kind, int i)
{
    if (mode == huiMode)
        return getValueHUI (mode, kind, i);

    // Outside the HUI mode this is the identity for each kind that inRange accepts between 0 and
    // 4. getValue, by contrast, reads the per-kind tables.
    return inRange (kind, 0, 4) ? i : 0;
}

int nSelsInFunc2 (int mode, int kind)
{
    return mode == huiMode ? huiListLength (kind) : 128;
}

int nSelsInFunc (int mode, int kind)
{
    if (mode == huiMode)
        return huiListLength (kind);

    // These counts equal the sizes of the non-HUI tables; buttons and unknown kinds get 128.
    switch (kind)
    {
        case CtKind::knob:        return 8;
        case CtKind::jogWheel:    return 1;
        case CtKind::fader:       return 16;
        case CtKind::masterFader: return 2;
        default:                  return 128;
    }
}

int selForval2 (int mode, int kind, int value)
{
    // The first match wins, so duplicate values resolve to the lowest index; a HUI button value of
    // 18 gives index 0. No match gives -1.
    for (int i = 0; i < nSelsInFunc2 (mode, kind); ++i)
        if (getValue2 (mode, kind, i) == value)
            return i;

    return -1;
}

int selForval (int mode, int kind, int value)
{
    // Outside the HUI mode a fader value of 0 finds index 0, since entries 0 to 7 are all 0, and a
    // value of 16 finds index 8. A knob value of 0 matches nothing and gives -1.
    for (int i = 0; i < nSelsInFunc (mode, kind); ++i)
        if (getValue (mode, kind, i) == value)
            return i;

    return -1;
}

int indexForvalue (int mode, int kind, int value) { return selForval (mode, kind, value); }

int selForMsgType (int kind, int code)
{
    // Buttons test tyvaOfSele entries 0, 1 and 2, and other kinds test entries 1 and 3. A knob
    // with code 14 therefore gives position 1.
    const int first = kind == CtKind::button ? 0 : 1;
    const int step = kind == CtKind::button ? 1 : 2;
    const int count = kind == CtKind::button ? 3 : 2;

    for (int position = 0; position < count; ++position)
        if (tyvaOfSele[first + position * step] == code)
            return position;

    // No match gives position 0, the same result as a match on the first entry tested.
    return 0;
}
} // namespace Defa
