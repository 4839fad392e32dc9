// What a control of a map sends: worked out from that map alone, through the one edit path,
// with the HUI mode's fixed types and channels and program change's empty "type" as its rules.

#include <gtest/gtest.h>

#include "model/Arrays.h"
#include "model/ControlEdit.h"
#include "model/ControlRecord.h"

namespace
{
using Record = std::array<int, 3>;

Record bytesOf (const Defa::ControlRecord& record) { return { record.typeCode, record.status, record.data }; }

TEST (ControlRecordTest, EachEditReachesTheNodeAndTheRecord)
{
    enum Attribute { value, type, channel };

    struct Case
    {
        const char* what;
        int mode, controlId;
        Attribute attribute;
        int newValue;
        const char* nodeProperty;  // as the node then holds it
        Record record;             // type code, status byte, data byte afterwards
    };

    // Control 5 starts, in every Mackie mode, as a note on channel 1 with value 4 (9, 0x90, 4);
    // control 104 as a pitch bend on channel 1 (14, 0xE0, 0).
    const Case cases[] {
        { "value", CtMode::userDefined, 5, value, 300, "300", { 9, 0x90, 300 & 0xFF } },
        { "control change", CtMode::userDefined, 5, type, 11, "cc", { 11, 0xB0, 4 } },
        { "program change has no slug", CtMode::userDefined, 5, type, 12, "", { 12, 0xC0, 4 } },
        { "pitch bend", CtMode::userDefined, 104, type, 14, "pitch", { 14, 0xE0, 0 } },
        { "channel", CtMode::userDefined, 5, channel, 16, "16", { 9, 0x9F, 4 } },
        { "Logic keeps its factory channels", CtMode::logic, 104, channel, 3, "3", { 14, 0xE0, 0 } },
        { "MCP keeps its factory types", CtMode::mackie, 5, type, 11, "cc", { 9, 0x90, 4 } },
        { "MCP values are the map's", CtMode::mackie, 5, value, 44, "44", { 9, 0x90, 44 } },
        { "HUI keeps its types", CtMode::proTools, 5, type, 11, "cc", { 9, 0x90, 23 } },
        { "HUI keeps its channels", CtMode::proTools, 5, channel, 9, "9", { 9, 0x90, 23 } },
        { "HUI values are edited", CtMode::proTools, 5, value, 42, "42", { 9, 0x90, 42 } },
        { "a HUI control without a note", CtMode::proTools, 60, value, 42, "42", { 0, 0, 42 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        CtMap map { CtMode (c.mode) };
        auto control = map.getControlById (c.controlId);

        switch (c.attribute)
        {
            case value:   ControlEdit::setValue (control, c.newValue); break;
            case type:    ControlEdit::setMessageType (control, c.newValue); break;
            case channel: ControlEdit::setChannel (control, c.newValue); break;
        }

        const juce::Identifier property = c.attribute == value ? Tags::value : (c.attribute == type ? Tags::type : Tags::chan);
        EXPECT_EQ (control.getProperty (property).toString(), c.nodeProperty);
        EXPECT_EQ (bytesOf (Defa::recordOf (map, c.controlId)), c.record);
        EXPECT_EQ (Defa::getMsgType (map, c.controlId), c.record[0]);
        EXPECT_EQ (Defa::getChan (map, c.controlId), (c.record[1] & 0x0F) + 1);
        EXPECT_EQ (Defa::getMsVal (map, c.controlId), c.record[2]);
    }
}

TEST (ControlRecordTest, NoMapChangesAnotherMapsRecords)
{
    CtMap userDefined { CtMode (CtMode::userDefined) };
    auto fader3 = userDefined.getControlById (106);
    ControlEdit::setMessageType (fader3, 11);
    ControlEdit::setChannel (fader3, 11);
    ControlEdit::setValue (fader3, 100);
    const Record edited { 11, 0xBA, 100 };
    ASSERT_EQ (bytesOf (Defa::recordOf (userDefined, 106)), edited);

    // Building and resetting every other map, even another User Defined one, leaves this map's
    // record as its tree says.
    for (int mode = 0; mode < CtMode::numModes; ++mode)
    {
        SCOPED_TRACE (CtMode::nameForType (mode));
        CtMap other { CtMode (mode) };
        other.reset();
        EXPECT_EQ (bytesOf (Defa::recordOf (userDefined, 106)), edited);
        const auto factory = Defa::factoryRecord (CtMode (mode), 106);
        EXPECT_EQ (bytesOf (Defa::recordOf (other, 106)), (Record { factory.typeCode, factory.status, Defa::factoryValue (mode, 106) }));
    }
}

TEST (ControlRecordTest, AnEditOfAControlTheMapLacksChangesNothing)
{
    CtMap map { CtMode (CtMode::userDefined) };
    const auto before = map.getState().createCopy();

    ControlEdit::setValue ({}, 99);
    ControlEdit::setChannel ({}, 2);
    ControlEdit::setMessageType ({}, 11);

    EXPECT_TRUE (map.getState().isEquivalentTo (before));
}

TEST (ControlRecordTest, ALoadedMapIsReadAsItStands)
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
    map.getControlById (7).setProperty (Tags::type, "CC", nullptr);
    map.getControlById (8).setProperty (Tags::chan, "-2147483648", nullptr);
    map.getControlById (9).setProperty (Tags::chan, "17", nullptr);

    // clang-format off
    const std::pair<int, Record> cases[] {
        { 1,   { 9, 0x90, 0 } },     // the first of a repeated id counts
        { 20,  { 9, 0x90, 0 } },     // a control the map lacks: a note on channel 1, value 0
        { 6,   { 12, 0xC0, 5 } },    // present but empty: program change
        { 7,   { 9, 0x90, 6 } },     // an unknown type reads as a note
        { 8,   { 9, 0xFF, 7 } },     // 9 * 16 OR (channel - 1), kept to eight bits, without overflow
        { 9,   { 9, 0x90, 8 } },     // channel 17 folds onto channel 1, as the surface would read it
        { 0,   { 0, 0, 0 } },        // no such control
        { 115, { 0, 0, 0 } },
    };
    // clang-format on

    for (const auto& [id, record] : cases)
    {
        SCOPED_TRACE (id);
        EXPECT_EQ (bytesOf (Defa::recordOf (map, id)), record);
    }

    // In a mode whose types and channels are fixed, a control the map lacks keeps its factory
    // record, and one it has takes the map's value.
    CtMap logic { CtMode (CtMode::logic) };
    logic.getState().getChildWithName (Tags::controls).removeChild (logic.getControlById (45), nullptr);
    logic.getControlById (46).setProperty (Tags::value, 300, nullptr);
    EXPECT_EQ (bytesOf (Defa::recordOf (logic, 45)), (Record { 9, 0x90, 51 }));
    EXPECT_EQ (bytesOf (Defa::recordOf (logic, 46)), (Record { 9, 0x90, 300 & 0xFF }));
    EXPECT_EQ (Defa::shownValue (logic, 45), 51);
    EXPECT_EQ (Defa::shownValue (logic, 46), 300);
}
}
