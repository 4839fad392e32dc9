// Factory maps of every offered mode, and what their controls send.

#include <gtest/gtest.h>

#include <cstring>

#include "model/Arrays.h"
#include "model/ControlRecord.h"
#include "model/ControllerMap.h"

namespace
{
// One control's expected type slug, channel and value. A null type marks a slot that expand has
// not yet filled.
struct Assignment
{
    const char* type;
    int chan;
    int value;
};

/** Consecutive ids whose channel and value each grow by a fixed step. */
struct Row
{
    // Both ids are inclusive. A single control uses equal first and last ids, with both steps 0.
    int firstId, lastId;
    const char* type;
    // A control's channel is firstChan + (id - firstId) * chanStep. The Mackie fader row, with
    // step 1, puts id 106 on channel 3.
    int firstChan, chanStep;
    int firstValue, valueStep;
};

// clang-format off
const Row mackieRows[] {
    {   1,  40, "note",  1, 0,   0, 1 },   // channel strips: notes 0 to 39
    // transport and function section, one by one
    {  41,  41, "note",  1, 0,  52, 0 }, {  42,  42, "note",  1, 0,  53, 0 },
    {  43,  43, "note",  1, 0,  88, 0 }, {  44,  44, "note",  1, 0,  90, 0 },
    {  45,  45, "note",  1, 0,  51, 0 }, {  46,  46, "note",  1, 0,   0, 0 },
    {  47,  47, "note",  1, 0,  54, 0 }, {  48,  48, "note",  1, 0,  55, 0 },
    {  49,  49, "note",  1, 0,  56, 0 }, {  50,  50, "note",  1, 0,  57, 0 },
    {  51,  51, "note",  1, 0,  58, 0 }, {  52,  52, "note",  1, 0,  59, 0 },
    {  53,  53, "note",  1, 0,  60, 0 }, {  54,  54, "note",  1, 0,  61, 0 },
    {  55,  55, "note",  1, 0,  40, 0 }, {  56,  56, "note",  1, 0,  41, 0 },
    {  57,  57, "note",  1, 0,  42, 0 }, {  58,  58, "note",  1, 0,  43, 0 },
    {  59,  59, "note",  1, 0,  44, 0 }, {  60,  60, "note",  1, 0,  45, 0 },
    {  61,  61, "note",  1, 0,  74, 0 }, {  62,  62, "note",  1, 0,  75, 0 },
    {  63,  63, "note",  1, 0,  76, 0 }, {  64,  64, "note",  1, 0,  77, 0 },
    {  65,  65, "note",  1, 0,  78, 0 }, {  66,  66, "note",  1, 0,  79, 0 },
    {  67,  67, "note",  1, 0,  70, 0 }, {  68,  68, "note",  1, 0,  71, 0 },
    {  69,  69, "note",  1, 0,  80, 0 }, {  70,  70, "note",  1, 0,  81, 0 },
    {  71,  71, "note",  1, 0,  72, 0 }, {  72,  72, "note",  1, 0,  73, 0 },
    {  73,  73, "note",  1, 0,  82, 0 }, {  74,  74, "note",  1, 0,  83, 0 },
    {  75,  75, "note",  1, 0,   0, 0 }, {  76,  76, "note",  1, 0,  50, 0 },
    {  77,  77, "note",  1, 0,  84, 0 }, {  78,  78, "note",  1, 0,  85, 0 },
    {  79,  79, "note",  1, 0,  46, 0 }, {  80,  80, "note",  1, 0,  47, 0 },
    {  81,  81, "note",  1, 0,  48, 0 }, {  82,  82, "note",  1, 0,  49, 0 },
    {  83,  83, "note",  1, 0,  91, 0 }, {  84,  84, "note",  1, 0,  92, 0 },
    {  85,  85, "note",  1, 0,  86, 0 }, {  86,  86, "note",  1, 0,  93, 0 },
    {  87,  87, "note",  1, 0,  94, 0 }, {  88,  88, "note",  1, 0,  95, 0 },
    {  89,  89, "note",  1, 0, 101, 0 }, {  90,  90, "note",  1, 0,  96, 0 },
    {  91,  91, "note",  1, 0,  98, 0 }, {  92,  92, "note",  1, 0, 100, 0 },
    {  93,  93, "note",  1, 0,  99, 0 }, {  94,  94, "note",  1, 0,  97, 0 },
    {  95, 102, "cc",    1, 0,  16, 1 },   // knobs
    { 103, 103, "cc",    1, 0,  60, 0 },   // jog wheel
    { 104, 111, "pitch", 1, 1,   0, 0 },   // faders on channels 1 to 8
    { 112, 112, "pitch", 9, 0,   0, 0 },   // master fader
    { 113, 114, "note",  1, 0, 102, 1 },   // pedals
};

// In the HUI mode the value is a HUI function number.
const Row huiRows[] {
    {   1,  54, "note",  1, 0,  19, 1 },
    {  55,  88, "cc",    1, 0,  73, 1 },
    {  89,  89, "cc",    1, 0, 112, 0 }, {  90,  90, "cc",    1, 0, 111, 0 },
    {  91,  91, "cc",    1, 0, 108, 0 }, {  92,  92, "cc",    1, 0, 109, 0 },
    {  93,  93, "cc",    1, 0, 110, 0 }, {  94,  94, "cc",    1, 0, 107, 0 },
    {  95, 102, "cc",    1, 0,   9, 1 },   // knobs: Pan.1 to Pan.8
    { 103, 103, "cc",    1, 0,  17, 0 },   // jog wheel
    { 104, 111, "cc",    1, 0,   0, 1 },   // faders: Vol.1 to Vol.8
    { 112, 112, "cc",    1, 0,   8, 0 },   // master fader: Vol.M
    { 113, 114, "cc",    1, 0,  18, 0 },   // pedals: no HUI function, "(nil)"
};
// clang-format on

template <size_t numRows> std::vector<Assignment> expand (const Row (&rows)[numRows])
{
    // Has 115 slots so an id indexes its own slot directly. Slot 0 is never filled and keeps its
    // null type.
    std::vector<Assignment> byId (115, Assignment { nullptr, 0, 0 });

    for (const auto& row : rows)
        for (int id = row.firstId; id <= row.lastId; ++id)
        {
            // The offset within the row. For the Mackie knob row (95 to 102, value 16, step 1), id
            // 98 has step 3 and gets value 19 on channel 1.
            const int step = id - row.firstId;
            // A slot that already has a type means two rows overlap on this id.
            EXPECT_EQ (byId[(size_t) id].type, nullptr) << "id " << id << " is listed twice";
            byId[(size_t) id] = { row.type, row.firstChan + step * row.chanStep,
                                  row.firstValue + step * row.valueStep };
        }

    // Each of ids 1 to 114 must be covered by some row, so a gap in a table fails here rather than
    // as a confusing mismatch later.
    for (int id = 1; id <= 114; ++id)
        EXPECT_NE (byId[(size_t) id].type, nullptr) << "id " << id << " is missing from the expected table";

    return byId;
}

// "note" maps to 9 and "cc" to 11; any other slug, "pitch" included, maps to 14.
int codeForSlug (const juce::String& slug) { return slug == "note" ? 9 : slug == "cc" ? 11 : 14; }

// Looks each control up by id, so the check holds however the children are ordered.
void expectMapMatches (const CtMap& map, const std::vector<Assignment>& expected)
{
    for (int id = 1; id <= 114; ++id)
    {
        SCOPED_TRACE ("id " + juce::String (id));
        const auto control = map.getControlById (id);
        const auto& want = expected[(size_t) id];

        // This ASSERT returns from the helper, so one missing control ends the checks for all
        // later ids too.
        ASSERT_TRUE (control.isValid());
        EXPECT_EQ (control["type"].toString(), want.type);
        EXPECT_EQ (int (control["chan"]), want.chan);
        EXPECT_EQ (int (control["value"]), want.value);
    }
}

/** Checks records against the expected type, channel and value, by id: `recordOf (id)`. */
template <typename RecordOf>
void expectRecordsMatch (RecordOf&& recordOf, const std::vector<Assignment>& expected)
{
    for (int id = 1; id <= 114; ++id)
    {
        SCOPED_TRACE ("record of id " + juce::String (id));
        const auto& want = expected[(size_t) id];
        const int code = codeForSlug (want.type);
        const Defa::ControlRecord record = recordOf (id);

        EXPECT_EQ (int (record.typeCode), code);
        // The status byte is the type code in the high nibble and the zero-based channel in the
        // low one. A Mackie fader with id 106 is (14 << 4) | (3 - 1) = 0xE2.
        EXPECT_EQ (int (record.status), (code << 4) | (want.chan - 1));
        EXPECT_EQ (int (record.data), want.value);
    }
}

class FactoryDefaultsTest : public ::testing::Test
{
};

// Mackie, Logic and User Defined share one factory table. The built tree, recordOf, factoryRecord
// and the raw table must all agree with the expected rows.
TEST_F (FactoryDefaultsTest, MackieModesGetTheSharedFactoryTable)
{
    const auto expected = expand (mackieRows);

    for (int modeId : { CtMode::mackie, CtMode::logic, CtMode::userDefined })
    {
        SCOPED_TRACE (CtMode::slugForType (modeId));
        const CtMap map { CtMode (modeId) };

        expectMapMatches (map, expected);
        expectRecordsMatch ([&] (int id) { return Defa::recordOf (map, id); }, expected);
        expectRecordsMatch ([&] (int id) { return Defa::factoryRecord (CtMode (modeId), id); }, expected);
        EXPECT_EQ (map.getState()["mode"].toString(), CtMode::slugForType (modeId));
    }

    // The factory table itself must hold what the maps were built from.
    expectRecordsMatch ([] (int id)
    {
        // The table is zero-based, so id 1 is row 0. Each row is read as type code, status and
        // data, in that order.
        const auto& row = Defa::cubaseButtons0[id - 1];
        return Defa::ControlRecord { row[0], row[1], row[2] };
    }, expected);
}

// The HUI map takes its values from huiRows and is named "HUI".
TEST_F (FactoryDefaultsTest, HuiModeGetsHuiFunctions)
{
    const CtMap map { CtMode (CtMode::proTools) };

    expectMapMatches (map, expand (huiRows));
    EXPECT_EQ (map.getState()["name"].toString(), "HUI");
}

TEST_F (FactoryDefaultsTest, HuiTypesAndChannelsAreFixedWhateverTheMapSays)
{
    CtMap map { CtMode (CtMode::proTools) };

    // Types and channels written into the HUI tree change nothing it sends.
    for (auto control : map.getState().getChildWithName (Tags::controls))
    {
        // Every control gets pitch on channel 7, so any read of type or channel from the tree
        // would show up as 14 or 7 below.
        control.setProperty (Tags::type, "pitch", nullptr);
        control.setProperty (Tags::chan, 7, nullptr);
    }

    for (int id = 1; id <= 114; ++id)
    {
        SCOPED_TRACE ("id " + juce::String (id));
        // Ids 1 to 54 are the HUI note rows. Every later id must report type 0, not the tree's
        // "pitch" nor its factory "cc".
        const bool isNote = id <= 54;
        EXPECT_EQ (int (Defa::lv[id - 1][0]), isNote ? 9 : 0);
        EXPECT_EQ (int (Defa::lv[id - 1][1]), isNote ? 0x90 : 0);
        EXPECT_EQ (int (Defa::lv[id - 1][2]), 0);
        EXPECT_EQ (Defa::getMsgType (map, id), isNote ? 9 : 0);
        EXPECT_EQ (Defa::getChan (map, id), 1);
    }
}

// For each mapped mode, four fresh maps are built and control 5 is edited in each. Only the map
// that is reset may lose its edit.
TEST_F (FactoryDefaultsTest, ResettingAMapResetsThatMapAlone)
{
    for (int resetMode = 0; resetMode < CtMode::numMappedModes; ++resetMode)
    {
        SCOPED_TRACE ("reset " + CtMode::slugForType (resetMode));

        // Indexed by mode id, so maps[i] is the map built in mode i.
        CtMap maps[] { CtMap (CtMode (0)), CtMap (CtMode (1)), CtMap (CtMode (2)), CtMap (CtMode (3)) };

        // User Defined: control 5 as a control change 77 on channel 4; the others: a new value.
        auto edited = maps[CtMode::userDefined].getControlById (5);
        edited.setProperty (Tags::type, "cc", nullptr);
        edited.setProperty (Tags::chan, 4, nullptr);
        edited.setProperty (Tags::value, 77, nullptr);

        // Each other map gets a distinct value (70, 71 or 72), so a reset leaking into the wrong
        // map would show.
        for (int mode : { 0, 1, 2 })
            maps[mode].getControlById (5).setProperty (Tags::value, 70 + mode, nullptr);

        maps[resetMode].reset();

        for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
        {
            SCOPED_TRACE ("map " + CtMode::slugForType (mode));
            const auto record = Defa::recordOf (maps[mode], 5);

            if (mode == resetMode)
            {
                // Control 5 is a note in both the Mackie and HUI tables, so the reset map reports
                // type code 9 either way.
                EXPECT_EQ (int (maps[mode].getControlById (5)[Tags::value]), Defa::factoryValue (mode, 5));
                EXPECT_EQ (int (record.typeCode), 9);
            }
            else if (mode == CtMode::userDefined)
            {
                EXPECT_EQ (int (record.typeCode), 11);
                // channel() is one-based, matching the tree's "chan" of 4 that User Defined sends.
                EXPECT_EQ (record.channel(), 4);
                EXPECT_EQ (int (record.data), 77);
            }
            else
            {
                EXPECT_EQ (int (record.data), 70 + mode);
            }
        }
    }
}

// Reset restores type, channel and value but keeps kind, mode and the map's edited name.
TEST_F (FactoryDefaultsTest, ResetRestoresEveryEditedPropertyButKeepsKindIdAndMode)
{
    CtMap map { CtMode (CtMode::userDefined) };
    auto control = map.getControlById (100);
    control.setProperty ("type", "pitch", nullptr);
    control.setProperty ("chan", 16, nullptr);
    control.setProperty ("value", 5, nullptr);
    map.getState().setProperty ("name", "my map", nullptr);

    map.reset();

    EXPECT_EQ (control["type"].toString(), "cc");
    EXPECT_EQ (int (control["chan"]), 1);
    // Comes from the Mackie knob row: 16 + (100 - 95) * 1 = 21.
    EXPECT_EQ (int (control["value"]), 21);
    EXPECT_EQ (control["kind"].toString(), "knob");
    EXPECT_EQ (map.getState()["mode"].toString(), "user-defined");
    EXPECT_EQ (map.getState()["name"].toString(), "my map");
}

// Control 1 is set to pitch bend on channel 5 in every mode 0 to 10. Only mode 3 reports 14 on
// channel 5; every other mode keeps a note on channel 1.
TEST_F (FactoryDefaultsTest, OnlyUserDefinedTypesAndChannelsComeFromTheTree)
{
    // Every mode's map of control 1 says pitch bend on channel 5: only User Defined (MCP) sends it.
    // clang-format off
    const std::pair<int, std::array<int, 2>> sends[] {   // mode, type code and channel sent
        { 0, { 9, 1 } }, { 1, { 9, 1 } }, { 2, { 9, 1 } }, { 3, { 14, 5 } },
        { 4, { 9, 1 } }, { 5, { 9, 1 } }, { 6, { 9, 1 } }, { 7, { 9, 1 } }, { 8, { 9, 1 } }, { 9, { 9, 1 } }, { 10, { 9, 1 } },
    };
    // clang-format on

    for (const auto& [mode, sent] : sends)
    {
        SCOPED_TRACE ("mode " + juce::String (mode));
        CtMap map { CtMode (mode) };
        map.getControlById (1).setProperty (Tags::type, "pitch", nullptr);
        map.getControlById (1).setProperty (Tags::chan, 5, nullptr);

        EXPECT_EQ (Defa::getMsgType (map, 1), sent[0]);
        EXPECT_EQ (Defa::getChan (map, 1), sent[1]);
    }

    // A button's factory data byte comes from its mode's factory table; the strip buttons' is
    // their kind index.
    for (int mode = 0; mode < CtMode::numModes; ++mode)
    {
        SCOPED_TRACE ("mode " + juce::String (mode));
        // An argument of 40 gives 52, the Mackie table's value for id 41, while 39 gives 39, its
        // own index. HUI gives 0.
        EXPECT_EQ (Defa::getButtonValue2 (mode, 40), mode == CtMode::proTools ? 0 : 52);
        EXPECT_EQ (Defa::getButtonValue2 (mode, 39), 39);
        EXPECT_EQ (Defa::getButtonValue2 (mode, 0), 0);
    }
}

// Reads type and channel through Defa for untouched factory maps. Mode 0 faders run over channels
// 1 to 8 and its master fader is on channel 9.
TEST_F (FactoryDefaultsTest, ChannelAndTypeLookupsOfFactoryMaps)
{
    // clang-format off
    struct Case { int mode, id, type, chan; };
    const Case cases[] {
        { 0, 104, 14, 1 }, { 0, 111, 14, 8 }, { 0, 112, 14, 9 }, { 0, 103, 11, 1 },
        { 1, 106, 14, 3 }, { 3, 95, 11, 1 },  { 3, 113, 9, 1 },  { 7, 1, 9, 1 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode) + ", id " + juce::String (c.id));
        const CtMap map { CtMode (c.mode) };
        EXPECT_EQ (Defa::getMsgType (map, c.id), c.type);
        EXPECT_EQ (Defa::getChan (map, c.id), c.chan);
    }
}

// Traced through the rows: HUI id 40 is 19 + 39 = 58, and id 88 is 73 + 33 = 106. HUI 111 is 0 + 7
// = 7, and both HUI pedals are 18 because the step is 0. Mackie 114 is 102 + 1 = 103.
TEST_F (FactoryDefaultsTest, FactoryValueFollowsTheModeAndTheKind)
{

    // clang-format off
    struct Case { int mode, id, value; };
    const Case cases[] {
        { 0,   1,   0 }, { 0,  41,  52 }, { 0,  94,  97 }, { 0,  95,  16 }, { 0, 103,  60 },
        { 0, 111,   0 }, { 0, 112,   0 }, { 0, 113, 102 }, { 0, 114, 103 },
        { 1,  89, 101 }, { 3,  46,   0 }, { 9, 114, 103 },
        { 2,   1,  19 }, { 2,  40,  58 }, { 2,  41,  59 }, { 2,  88, 106 }, { 2,  89, 112 },
        { 2,  94, 107 }, { 2, 102,  16 }, { 2, 103,  17 }, { 2, 111,   7 }, { 2, 112,   8 },
        { 2, 113,  18 }, { 2, 114,  18 },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (Defa::factoryValue (c.mode, c.id), c.value) << "mode " << c.mode << ", id " << c.id;
}

//==============================================================================
// Maps read from files may lack controls or carry ids no table has a record for.

juce::ValueTree mapWithIds (const char* mode, const std::vector<juce::var>& ids)
{
    // Every control starts as pitch on channel 16 with value 127, so any control setDefaultValues
    // writes to will no longer read that way.
    juce::ValueTree tree ("map");
    tree.setProperty ("mode", mode, nullptr);
    auto controls = tree.getOrCreateChildWithName ("controls", nullptr);

    for (const auto& id : ids)
    {
        juce::ValueTree control ("control");
        // A void entry makes a control with no "id" property at all.
        if (! id.isVoid())
            control.setProperty ("id", id, nullptr);
        control.setProperty ("type", "pitch", nullptr);
        control.setProperty ("chan", 16, nullptr);
        control.setProperty ("value", 127, nullptr);
        controls.appendChild (control, nullptr);
    }

    return tree;
}

// Int ids 1 to last. With 116, two ids fall beyond the 114 the tables cover.
std::vector<juce::var> idsFromOneTo (int last)
{
    std::vector<juce::var> ids;
    for (int id = 1; id <= last; ++id)
        ids.push_back (id);
    return ids;
}

// setDefaultValues writes the mode's factory type, channel and value only to controls whose id is
// 1 to 114, leaving others as they were. An unmapped or empty mode falls back to the Mackie table.
TEST_F (FactoryDefaultsTest, DefaultsOnIncompleteOrForeignTreesTouchOnlyKnownIds)
{
    struct Case
    {
        const char* what;
        juce::ValueTree tree;
        std::vector<Assignment> expected;
    };

    const auto mackie = expand (mackieRows);
    const auto hui = expand (huiRows);

    const Case cases[] {
        { "three controls", mapWithIds ("user-defined", { 1, 95, 112 }), mackie },
        { "ids outside 1 to 114", mapWithIds ("mackie", { 0, 115, 500, -3, 41, 114 }), mackie },
        { "text ids", mapWithIds ("logic", { "0", "115", "104" }), mackie },
        { "control without id", mapWithIds ("user-defined", { juce::var(), 2 }), mackie },
        { "HUI with foreign ids", mapWithIds ("pro-tools", { 115, 1000, 113, 55 }), hui },
        { "unmapped mode", mapWithIds ("reaper", { 500, 103 }), mackie },
        { "no mode", mapWithIds ("", { 115, 7 }), mackie },
        { "more than 114 controls", mapWithIds ("mackie", idsFromOneTo (116)), mackie },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CtMap map (c.tree);
        map.setDefaultValues();

        const auto controls = c.tree.getChildWithName ("controls");
        for (const auto& control : controls)
        {
            // A missing id converts to 0 and a text id to its number, so "104" gets defaults while
            // a control with no id does not.
            const int id = int (control["id"]);
            SCOPED_TRACE ("id " + control["id"].toString());

            // The id range alone decides whether defaults must have landed or the pitch/16/127
            // values must remain.
            if (id >= 1 && id <= 114)
            {
                EXPECT_EQ (control["type"].toString(), c.expected[(size_t) id].type);
                EXPECT_EQ (int (control["chan"]), c.expected[(size_t) id].chan);
                EXPECT_EQ (int (control["value"]), c.expected[(size_t) id].value);
            }
            else
            {
                EXPECT_EQ (control["type"].toString(), "pitch");
                EXPECT_EQ (int (control["chan"]), 16);
                EXPECT_EQ (int (control["value"]), 127);
            }
        }
    }
}

TEST_F (FactoryDefaultsTest, DefaultsOnTreesWithoutControlsDoNothingHarmful)
{
    juce::ValueTree noControls ("map");
    noControls.setProperty ("mode", "mackie", nullptr);
    // A map node without "controls" must not gain one.
    CtMap (noControls).setDefaultValues();
    EXPECT_EQ (noControls.getNumChildren(), 0);

    juce::ValueTree empty;
    // An invalid tree must stay invalid after the call.
    CtMap (empty).setDefaultValues();
    EXPECT_FALSE (empty.isValid());
}

TEST_F (FactoryDefaultsTest, DefaultsFollowTheIdNotTheChildPosition)
{
    CtMap map { CtMode (CtMode::mackie) };
    auto controls = map.getState().getChildWithName ("controls");
    controls.moveChild (111, 0, nullptr);  // master fader first
    controls.moveChild (50, 113, nullptr); // id 51 last

    for (auto control : controls)
    {
        control.setProperty ("chan", 2, nullptr);
        control.setProperty ("value", 1, nullptr);
    }

    map.reset();

    // Reset keeps the child order, with id 112 still first, while every control's values follow
    // its id.
    EXPECT_EQ (int (controls.getChild (0)["id"]), 112);
    expectMapMatches (map, expand (mackieRows));
}
} // namespace
