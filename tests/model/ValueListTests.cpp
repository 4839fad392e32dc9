// The value lists behind the editor's choosers and the lookups that name a stored value.

#include <gtest/gtest.h>

#include <numeric>

#include "model/Arrays.h"
#include "model/ControllerMap.h"

namespace
{
// Inclusive at both ends, so range (16, 23) yields eight values 16 to 23; it needs last >= first.
std::vector<int> range (int first, int last)
{
    std::vector<int> values ((size_t) (last - first + 1));
    std::iota (values.begin(), values.end(), first);
    return values;
}

// a arrives by value, is extended with b and returned, so neither caller-side vector is modified.
std::vector<int> join (std::vector<int> a, const std::vector<int>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

/** The two lists a kind has in a group of modes: the one that names a value (nSelsInFunc,
    getValue) and the one the editor's value chooser offers (nSelsInFunc2, getValue2). */
struct ListCase
{
    const char* what;
    // Every mode in this list must give identical lists for the kind.
    std::vector<int> modes;
    int kind;
    std::vector<int> lookupList;
    std::vector<int> chooserList;
};

// Mode 2 is absent because the HUI lists differ; it has its own group below.
const std::vector<int> mackieModes { 0, 1, 3, 4, 7, 10 };
const std::vector<int> huiMode { 2 };

// Mackie choosers offer all 128 values for each real kind, while the lookup lists are short; the
// Mackie fader lookup has eight zeros then 16 to 23, so value 0 always resolves to entry 0. Kind 5
// gets 128 zeros under Mackie modes but empty lists under HUI, where lookup and chooser lists are
// identical.
const ListCase listCases[] {
    { "Mackie button", mackieModes, CtKind::button, range (0, 127), range (0, 127) },
    { "Mackie knob", mackieModes, CtKind::knob, range (16, 23), range (0, 127) },
    { "Mackie jog wheel", mackieModes, CtKind::jogWheel, { 60 }, range (0, 127) },
    { "Mackie fader", mackieModes, CtKind::fader, join (std::vector<int> (8, 0), range (16, 23)), range (0, 127) },
    { "Mackie master fader", mackieModes, CtKind::masterFader, { 0, 60 }, range (0, 127) },
    { "Mackie other kind", mackieModes, 5, std::vector<int> (128, 0), std::vector<int> (128, 0) },
    { "HUI button", huiMode, CtKind::button, range (18, 112), range (18, 112) },
    { "HUI knob", huiMode, CtKind::knob, range (9, 16), range (9, 16) },
    { "HUI jog wheel", huiMode, CtKind::jogWheel, { 17 }, { 17 } },
    { "HUI fader", huiMode, CtKind::fader, join (range (0, 7), range (9, 16)), join (range (0, 7), range (9, 16)) },
    { "HUI master fader", huiMode, CtKind::masterFader, { 8, 17 }, { 8, 17 } },
    { "HUI other kind", huiMode, 5, {}, {} },
};

TEST (ValueListTest, LengthsAndEntriesOfEveryList)
{
    for (const auto& c : listCases)
        for (int mode : c.modes)
        {
            SCOPED_TRACE (juce::String (c.what) + " in mode " + juce::String (mode));

            // ASSERT on both lengths first, because the entry loops below index the expected lists
            // by the returned counts and would compare misaligned entries after a length mismatch.
            ASSERT_EQ (Defa::nSelsInFunc (mode, c.kind), (int) c.lookupList.size());
            ASSERT_EQ (Defa::nSelsInFunc2 (mode, c.kind), (int) c.chooserList.size());

            for (int i = 0; i < (int) c.lookupList.size(); ++i)
                EXPECT_EQ (Defa::getValue (mode, c.kind, i), c.lookupList[(size_t) i]) << "entry " << i;

            for (int i = 0; i < (int) c.chooserList.size(); ++i)
                EXPECT_EQ (Defa::getValue2 (mode, c.kind, i), c.chooserList[(size_t) i]) << "entry " << i;
        }
}

// getValueHUI must return the HUI list for any mode passed, here 0, 2, 3 and 9, since it ignores
// its mode argument.
TEST (ValueListTest, HuiFunctionListsDoNotDependOnTheMode)
{
    for (const auto& c : listCases)
    {
        // Keeps only the HUI rows for the five real kinds; the vector comparison against huiMode
        // excludes the Mackie rows.
        if (c.modes != huiMode || c.kind > CtKind::masterFader)
            continue;

        SCOPED_TRACE (c.what);
        for (int mode : { 0, 2, 3, 9 })
            for (int i = 0; i < (int) c.lookupList.size(); ++i)
                EXPECT_EQ (Defa::getValueHUI (mode, c.kind, i), c.lookupList[(size_t) i]) << "entry " << i;
    }

    // An unknown kind, whether 5 or -1, yields 0 instead of a list entry.
    EXPECT_EQ (Defa::getValueHUI (2, 5, 0), 0);
    EXPECT_EQ (Defa::getValueHUI (2, -1, 3), 0);
}

struct LookupCase
{
    int mode, kind, value, expected;
};

// selForval and indexForvalue must agree: each returns the position of the first entry equal to
// value in the lookup list, or -1 if none matches. HUI button 112 gives 112 - 18 = 94, and HUI
// fader 9 gives 8 because values 0 to 7 come first; HUI fader 8 gives -1, since 8 appears only in
// the master fader list.
TEST (ValueListTest, SelectionOfAValueForNaming)
{
    // clang-format off
    const LookupCase cases[] {
        { 0, CtKind::fader,         0,   0 },   // first match wins: "Vol.1"
        { 0, CtKind::fader,        16,   8 },
        { 0, CtKind::fader,        23,  15 },
        { 0, CtKind::fader,        60,  -1 },
        { 0, CtKind::masterFader,  60,   1 },
        { 0, CtKind::masterFader,   0,   0 },
        { 0, CtKind::jogWheel,     60,   0 },
        { 0, CtKind::jogWheel,      5,  -1 },   // the Mackie jog list has one entry
        { 0, CtKind::knob,         16,   0 },
        { 1, CtKind::knob,         23,   7 },
        { 3, CtKind::knob,         24,  -1 },
        { 0, CtKind::button,       77,  77 },
        { 1, CtKind::button,      127, 127 },
        { 0, CtKind::button,      128,  -1 },
        { 2, CtKind::button,       18,   0 },
        { 2, CtKind::button,      112,  94 },
        { 2, CtKind::button,      113,  -1 },   // never offered, though the table holds it
        { 2, CtKind::button,       17,  -1 },
        { 2, CtKind::knob,          9,   0 },
        { 2, CtKind::knob,          0,  -1 },
        { 2, CtKind::jogWheel,     17,   0 },
        { 2, CtKind::fader,         8,  -1 },
        { 2, CtKind::fader,         9,   8 },
        { 2, CtKind::masterFader,  17,   1 },
        { 2, 5,                     0,  -1 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode) + ", kind " + juce::String (c.kind) + ", value " +
                      juce::String (c.value));
        EXPECT_EQ (Defa::selForval (c.mode, c.kind, c.value), c.expected);
        EXPECT_EQ (Defa::indexForvalue (c.mode, c.kind, c.value), c.expected);
    }
}

// Same search over the chooser list: a Mackie chooser is 0 to 127, so the selection equals the
// value and 128 or -1 give -1, while HUI button 60 gives 60 - 18 = 42.
TEST (ValueListTest, SelectionOfAValueInTheChooser)
{
    // clang-format off
    const LookupCase cases[] {
        { 2, CtKind::button,       18,   0 },
        { 2, CtKind::button,      113,  -1 },
        { 2, CtKind::button,       60,  42 },
        { 0, CtKind::knob,         77,  77 },   // a Mackie chooser offers every value
        { 1, CtKind::jogWheel,    127, 127 },
        { 0, CtKind::fader,         0,   0 },
        { 3, CtKind::masterFader,  60,  60 },
        { 0, CtKind::button,      128,  -1 },
        { 0, CtKind::button,       -1,  -1 },
        { 2, CtKind::jogWheel,     17,   0 },
        { 2, CtKind::jogWheel,     60,  -1 },
        { 2, CtKind::fader,        16,  15 },
        { 2, CtKind::masterFader,   8,   0 },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (Defa::selForval2 (c.mode, c.kind, c.value), c.expected)
            << "mode " << c.mode << ", kind " << c.kind << ", value " << c.value;
}

// Buttons map 9, 11 and 12 to 0, 1 and 2 and anything else to 0; the other four kinds map 14 to 1
// and anything else to 0, so each kind's selection indexes a different list of types.
TEST (ValueListTest, SelectionOfAMessageTypeCode)
{
    // clang-format off
    const LookupCase cases[] {   // mode unused
        { 0, CtKind::button,       9, 0 },
        { 0, CtKind::button,      11, 1 },
        { 0, CtKind::button,      12, 2 },
        { 0, CtKind::button,      14, 0 },   // a button offers no pitch bend
        { 0, CtKind::button,       0, 0 },
        { 0, CtKind::knob,        11, 0 },
        { 0, CtKind::knob,        14, 1 },
        { 0, CtKind::knob,        12, 0 },
        { 0, CtKind::knob,         9, 0 },
        { 0, CtKind::jogWheel,    14, 1 },
        { 0, CtKind::fader,       14, 1 },
        { 0, CtKind::masterFader, 11, 0 },
        { 0, CtKind::masterFader, 14, 1 },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (Defa::selForMsgType (c.kind, c.value), c.expected) << "kind " << c.kind << ", code " << c.value;

    // tyvaOfSele turns a button-order selection back into its code, the inverse of the button rows
    // above.
    const int codes[] { 9, 11, 12, 14 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (Defa::tyvaOfSele[i], codes[i]);
}
} // namespace
