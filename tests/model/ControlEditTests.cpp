// The one edit path: an edit changes the map node and the working-table record together, with
// the HUI mode's fixed types and channels and program change's empty "type" as its two rules.

#include <gtest/gtest.h>

#include "model/ControlEdit.h"
#include "tests/support/WorkingTablesSnapshot.h"

namespace
{
class ControlEditTest : public ::testing::Test
{
protected:
    tesk::test::WorkingTablesSnapshot tables;
};

TEST_F (ControlEditTest, EachEditReachesTheNodeAndTheRecord)
{
    enum Attribute { value, type, channel };

    struct Case
    {
        const char* what;
        int mode, controlId;
        Attribute attribute;
        int newValue;
        const char* nodeProperty;   // as the node then holds it
        std::array<int, 3> record;  // type code, status byte, data byte afterwards
    };

    // Control 5 starts, in every Mackie mode, as a note on channel 1 with value 4 (9, 0x90, 4);
    // control 104 as a pitch bend on channel 1 (14, 0xE0, 0).
    const Case cases[] {
        { "value", CtMode::userDefined, 5, value, 300, "300", { 9, 0x90, 300 & 0xFF } },
        { "control change", CtMode::userDefined, 5, type, 11, "cc", { 11, 0xB0, 4 } },
        { "program change has no slug", CtMode::userDefined, 5, type, 12, "", { 12, 0xC0, 4 } },
        { "pitch bend", CtMode::userDefined, 104, type, 14, "pitch", { 14, 0xE0, 0 } },
        { "channel", CtMode::userDefined, 5, channel, 16, "16", { 9, 0x9F, 4 } },
        { "channel keeps the type", CtMode::logic, 104, channel, 3, "3", { 14, 0xE2, 0 } },
        { "HUI keeps its types", CtMode::proTools, 5, type, 11, "cc", { 9, 0x90, 0 } },
        { "HUI keeps its channels", CtMode::proTools, 5, channel, 9, "9", { 9, 0x90, 0 } },
        { "HUI values are edited", CtMode::proTools, 5, value, 42, "42", { 9, 0x90, 42 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const tesk::test::WorkingTablesSnapshot caseTables;
        CtMap map { CtMode (c.mode) };
        auto control = map.getControlById (c.controlId);

        switch (c.attribute)
        {
            case value:   ControlEdit::setValue (c.mode, c.controlId, control, c.newValue); break;
            case type:    ControlEdit::setMessageType (c.mode, c.controlId, control, c.newValue); break;
            case channel: ControlEdit::setChannel (c.mode, c.controlId, control, c.newValue); break;
        }

        const juce::Identifier property = c.attribute == value ? Tags::value : (c.attribute == type ? Tags::type : Tags::chan);
        EXPECT_EQ (control.getProperty (property).toString(), c.nodeProperty);

        const auto* record = Defa::workingRecord (c.mode, c.controlId);
        EXPECT_EQ ((std::array<int, 3> { record[0], record[1], record[2] }), c.record);
    }
}

TEST_F (ControlEditTest, AControlTheMapLacksChangesOnlyTheTable)
{
    ControlEdit::setValue (CtMode::userDefined, 7, {}, 99);
    ControlEdit::setChannel (CtMode::userDefined, 7, {}, 2);
    EXPECT_EQ (Defa::ud[6][2], 99);
    EXPECT_EQ (Defa::ud[6][1] & 0x0F, 1);

    // Ids outside the surface reach no table at all.
    for (const int id : { 0, 115, -1, 1 << 30 })
        ControlEdit::setValue (CtMode::userDefined, id, {}, 1);
}

TEST_F (ControlEditTest, ATableFromALoadedMapTakesTheFirstOfEachId)
{
    CtMap map { CtMode (CtMode::userDefined) };
    auto controls = map.getState().getChildWithName (Tags::controls);
    controls.removeChild (map.getControlById (20), nullptr);

    juce::ValueTree repeat (Tags::control);
    repeat.setProperty (Tags::id, 1, nullptr);
    repeat.setProperty (Tags::type, "cc", nullptr);
    repeat.setProperty (Tags::value, 77, nullptr);
    controls.appendChild (repeat, nullptr);

    map.getControlById (6).setProperty (Tags::type, "", nullptr);
    map.getControlById (8).setProperty (Tags::chan, "-2147483648", nullptr);

    Defa::WorkingTable table {};
    ControlEdit::writeTableFromMap (map, table);

    EXPECT_EQ ((std::array<int, 3> { table[0][0], table[0][1], table[0][2] }), (std::array<int, 3> { 9, 0x90, 0 }));
    EXPECT_EQ ((std::array<int, 3> { table[19][0], table[19][1], table[19][2] }), (std::array<int, 3> { 9, 0x90, 0 }));
    EXPECT_EQ (table[5][0], 12);
    EXPECT_EQ (table[7][1], 0xFF);  // 9 * 16 OR (channel - 1), kept to eight bits, without overflow
}
}
