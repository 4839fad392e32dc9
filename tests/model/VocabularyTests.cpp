// The words every map is written in: modes, kinds, message types and control ids.

#include <gtest/gtest.h>

#include "model/ControllerMap.h"

namespace
{
// Expected facts for one mode id; protocol 1 marks the modes for which isMack is true and 2 the
// one for which isHUI is true.
struct ModeRow
{
    int id;
    const char* slug;
    const char* name;
    int protocol;
};

// clang-format off
const ModeRow modeRows[] {
    {  0, "mackie",       "MCP",                1 },
    {  1, "logic",        "Logic",              1 },
    {  2, "pro-tools",    "HUI",                2 },
    {  3, "user-defined", "User Defined (MCP)", 1 },
    {  4, "nuendo",       "Nuendo",             1 },
    {  5, "samplitude",   "Samplitude",         1 },
    {  6, "ableton-live", "Ableton Live",       1 },
    {  7, "reaper",       "Reaper",             1 },
    {  8, "studio-one",   "Studio One",         1 },
    {  9, "reason",       "Reason",             1 },
    { 10, "bitwig",       "Bitwig",             1 },
};
// clang-format on

TEST (CtModeTest, EveryIdHasItsSlugNameProtocolAndTransferIndex)
{
    for (const auto& row : modeRows)
    {
        SCOPED_TRACE (row.slug);
        const CtMode mode (row.id);

        EXPECT_EQ (mode.getSlug(), row.slug);
        EXPECT_EQ (mode.getName(), row.name);
        EXPECT_EQ (CtMode::slugForType (row.id), row.slug);
        EXPECT_EQ (CtMode::nameForType (row.id), row.name);
        EXPECT_EQ (mode.getProtocol(), row.protocol);
        EXPECT_EQ (mode.isHUI(), row.protocol == 2);
        EXPECT_EQ (mode.isMack(), row.protocol == 1);
        // The index is always one more than the id, so pro-tools, id 2, has index 3.
        EXPECT_EQ (int (mode.getIndex()), row.id + 1);
        EXPECT_EQ (int (mode.getType()), row.id);

        // A mode read back from its own slug must be the same mode, or map files could not name it.
        EXPECT_EQ (int (CtMode (juce::String (row.slug))), row.id);
    }
}

TEST (CtModeTest, IdsOutsideTheTableHaveNoSlugOrName)
{
    // Ids below 0 or above 10 give empty strings rather than a fallback slug.
    for (int id : { -1, 11, 100 })
    {
        SCOPED_TRACE (id);
        EXPECT_TRUE (CtMode::slugForType (id).isEmpty());
        EXPECT_TRUE (CtMode::nameForType (id).isEmpty());
    }
}

TEST (CtModeTest, DefaultAndCopiesHoldTheirId)
{
    // A default CtMode holds id 0, and operator== compares against a plain int.
    EXPECT_EQ (int (CtMode()), 0);
    const CtMode hui (CtMode::proTools);
    const CtMode copy (hui);
    EXPECT_TRUE (copy == 2);
    EXPECT_FALSE (copy == 0);
}

struct TextCase
{
    const char* text;
    int expectedId;
};

// Text is trimmed of surrounding whitespace, then matched case-sensitively against slugs only;
// display names such as "HUI" and "MCP" and anything else unmatched become id 4.
TEST (CtModeTest, TextIsReadAsATrimmedCaseSensitiveSlugWithNuendoAsFallback)
{
    // clang-format off
    const TextCase cases[] {
        { " pro-tools ",     2 },
        { "\tlogic\n",       1 },
        { "user-defined",    3 },
        { "Pro-tools",       4 },
        { "HUI",             4 },   // names are not slugs
        { "MCP",             4 },
        { "",                4 },
        { "   ",             4 },
        { "mackie2",         4 },
        { "pro tools",       4 },
        { "studio-one",      8 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\"");
        EXPECT_EQ (int (CtMode (juce::String (c.text))), c.expectedId);
    }
}

// Kinds are ids 0 to 4, and parsing neither trims nor ignores case, so any text other than an
// exact slug becomes button, id 0, which is also the default kind.
TEST (CtKindTest, SlugsAndExactParsingWithButtonAsFallback)
{
    const char* const slugs[] { "button", "knob", "jog-wheel", "fader", "master-fader" };

    for (int id = 0; id < 5; ++id)
    {
        SCOPED_TRACE (slugs[id]);
        EXPECT_EQ (CtKind (id).getSlug(), slugs[id]);
        EXPECT_EQ (CtKind::slugForType (id), slugs[id]);
        EXPECT_EQ (int (CtKind (juce::String (slugs[id]))), id);
    }

    EXPECT_TRUE (CtKind::slugForType (-1).isEmpty());
    EXPECT_TRUE (CtKind::slugForType (5).isEmpty());
    EXPECT_EQ (int (CtKind()), int (CtKind::button));

    // clang-format off
    const TextCase cases[] {
        { " knob",         0 },   // no trimming for kinds
        { "fader ",        0 },
        { "Knob",          0 },
        { "",              0 },
        { "master fader",  0 },
        { "jog-wheel",     2 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\"");
        EXPECT_EQ (int (CtKind (juce::String (c.text))), c.expectedId);
    }
}

// Same exact matching for the three type slugs; unmatched text becomes note, id 0, and ids outside
// 0 to 2 have empty slugs.
TEST (CtTypeTest, SlugsAndExactParsingWithNoteAsFallback)
{
    const char* const slugs[] { "note", "cc", "pitch" };

    for (int id = 0; id < 3; ++id)
    {
        SCOPED_TRACE (slugs[id]);
        EXPECT_EQ (CtType (id).getSlug(), slugs[id]);
        EXPECT_EQ (int (CtType (juce::String (slugs[id])).getType()), id);
    }

    for (int id : { -1, 3, 9 })
        EXPECT_TRUE (CtType::slugForType (id).isEmpty()) << id;

    // clang-format off
    const TextCase cases[] {
        { "CC",       0 },
        { "",         0 },
        { " cc",      0 },
        { "program",  0 },
        { "Pitch",    0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.text + "\"");
        EXPECT_EQ (int (CtType (juce::String (c.text)).getType()), c.expectedId);
    }
}

TEST (MessageTypeCodeTest, TypeIdsAndCodesConvertBothWays)
{
    // Selections 0 to 2 give codes 9, 11 and 14, with no program code among them, unlike
    // tyvaOfSele, where 12 sits at position 2.
    EXPECT_EQ (Defa::getMstyForSel (0), 9);
    EXPECT_EQ (Defa::getMstyForSel (1), 11);
    EXPECT_EQ (Defa::getMstyForSel (2), 14);

    // clang-format off
    const std::pair<int, const char*> codes[] {
        {  9, "note"  },
        { 11, "cc"    },
        { 14, "pitch" },
        { 12, "cc"    },   // program change has no slug of its own
        {  0, "cc"    },   // an unassigned record
        {  8, "cc"    },
    };
    // clang-format on

    for (const auto& [code, slug] : codes)
        EXPECT_EQ (Defa::getMstyStr (code), slug) << "code " << code;
}

// kindIndex is the position of the id within its kind, and arrayIndex is id - 1 for ids 1 to 114
// and -1 otherwise.
struct ControlIdRow
{
    int id;
    int kind;
    int kindIndex;
    bool pedal, button, knob, jog, fader, masterFader;
    int arrayIndex;
};

// Ids 1 to 94 are buttons with index id - 1, 95 to 102 knobs, 103 the jog wheel, 104 to 111 faders
// and 112 the master fader; 113 and 114 are pedals, counted as buttons with button index 112 and
// 113. Ids 0 and below or 115 and above report kind button but index -1 and every flag false.
TEST (ControlIdTest, KindKindIndexAndArrayIndexFollowFromTheId)
{
    constexpr int B = CtKind::button, K = CtKind::knob, J = CtKind::jogWheel, F = CtKind::fader,
                  M = CtKind::masterFader;

    // clang-format off
    const ControlIdRow rows[] {
        //  id  kind  index  pedal  button knob   jog    fader  master  aid
        { -1,   B,    -1,   false, false, false, false, false, false,  -1 },
        {  0,   B,    -1,   false, false, false, false, false, false,  -1 },
        {  1,   B,     0,   false, true,  false, false, false, false,   0 },
        { 40,   B,    39,   false, true,  false, false, false, false,  39 },
        { 41,   B,    40,   false, true,  false, false, false, false,  40 },
        { 94,   B,    93,   false, true,  false, false, false, false,  93 },
        { 95,   K,     0,   false, false, true,  false, false, false,  94 },
        { 102,  K,     7,   false, false, true,  false, false, false, 101 },
        { 103,  J,     0,   false, false, false, true,  false, false, 102 },
        { 104,  F,     0,   false, false, false, false, true,  false, 103 },
        { 111,  F,     7,   false, false, false, false, true,  false, 110 },
        { 112,  M,     0,   false, false, false, false, false, true,  111 },
        { 113,  B,   112,   true,  true,  false, false, false, false, 112 },
        { 114,  B,   113,   true,  true,  false, false, false, false, 113 },
        { 115,  B,    -1,   false, false, false, false, false, false,  -1 },
        { 500,  B,    -1,   false, false, false, false, false, false,  -1 },
    };
    // clang-format on

    for (const auto& row : rows)
    {
        SCOPED_TRACE ("id " + juce::String (row.id));
        EXPECT_EQ (Defa::typeForId (row.id), row.kind);
        EXPECT_EQ (Defa::kindForCid (row.id), row.kind);
        EXPECT_EQ (Defa::indexForId (row.id), row.kindIndex);
        EXPECT_EQ (controlIsPedal (row.id), row.pedal);
        EXPECT_EQ (controlIsButton (row.id), row.button);
        EXPECT_EQ (controlIsKnob (row.id), row.knob);
        EXPECT_EQ (controlIsJog (row.id), row.jog);
        EXPECT_EQ (controlIsFader (row.id), row.fader);
        EXPECT_EQ (controlIsMasterFader (row.id), row.masterFader);
        EXPECT_EQ (mappCid2Ind (row.id), row.arrayIndex);
        EXPECT_EQ (mappCid2Aid (row.id), row.arrayIndex);
    }
}

// 94 plain buttons plus the two pedals make 96, and all five counts sum to 114; the counts array
// is indexed by typeForId, so it relies on kinds 0 to 4 for these ids.
TEST (ControlIdTest, KindCountsOverAllIds)
{
    int counts[5] {};
    for (int id = 1; id <= 114; ++id)
        ++counts[Defa::typeForId (id)];

    EXPECT_EQ (counts[CtKind::button], 96);
    EXPECT_EQ (counts[CtKind::knob], 8);
    EXPECT_EQ (counts[CtKind::jogWheel], 1);
    EXPECT_EQ (counts[CtKind::fader], 8);
    EXPECT_EQ (counts[CtKind::masterFader], 1);
}

TEST (ControlIdTest, GetCidReadsIntegerAndTextIds)
{
    juce::ValueTree control ("control");
    control.setProperty ("id", 42, nullptr);
    EXPECT_EQ (Defa::getCid (control), 42);

    // A text id is converted to its integer, so "7" reads as 7, the same as an int property would.
    control.setProperty ("id", "7", nullptr);
    EXPECT_EQ (Defa::getCid (control), 7);
}
} // namespace
