// What a control shows of its assignment, and how its button edits the map and the working table.

#include "tests/editor/EditorTestSupport.h"

#include "model/Arrays.h"
#include "model/Assignment.h"

using tesk::test::EditorTest;

namespace
{
struct TextCase
{
    const char* what;
    int mode, kind, controlId, value;
    int code, channel;  // the record's type and channel; 0 keeps the factory record
    const char* expected;
};

class AssignmentTextTest : public EditorTest {};

TEST_F (AssignmentTextTest, NamesEachControlAsItsModeDoes)
{
    const TextCase cases[] {
        // MCP: note names and short forms of the message
        { "MCP REC 1", 0, CtKind::button, 1, 0, 0, 0, " C(-1)" },
        { "MCP note 61", 0, CtKind::button, 20, 61, 9, 1, "C#(4)" },
        { "MCP knob 1", 0, CtKind::knob, 95, 16, 0, 0, "CC16" },
        { "MCP fader 1", 0, CtKind::fader, 104, 0, 0, 0, "PB.1" },
        { "MCP master fader", 0, CtKind::masterFader, 112, 0, 0, 0, "PB.9" },
        { "MCP control change 7", 0, CtKind::button, 5, 7, 11, 1, "CC7" },
        { "MCP program change 5", 0, CtKind::button, 5, 5, 12, 1, "PC5" },
        { "MCP pitch bend names its channel, not its value", 0, CtKind::fader, 105, 99, 14, 3, "PB.3" },
        { "MCP type code 0", 0, CtKind::button, 5, 3, -1, 1, "(nil)" },
        { "MCP note value beyond the note table", 0, CtKind::button, 5, 200, 9, 1, "(nil)" },
        // Logic: note controls show the Logic function, the rest as MCP
        { "Logic REC 1", 1, CtKind::button, 1, 0, 0, 0, "REC.1" },
        { "Logic note 40", 1, CtKind::button, 55, 40, 0, 0, "Track" },
        { "Logic note 52", 1, CtKind::button, 41, 52, 0, 0, "Name/ Value" },
        { "Logic knob 1", 1, CtKind::knob, 95, 16, 0, 0, "CC16" },
        { "Logic type code 0", 1, CtKind::button, 5, 3, -1, 1, "(nil)" },
        // HUI: the function of the value; the pedals show nothing
        { "HUI REC 1", 2, CtKind::button, 1, 19, 0, 0, "REC.1" },
        { "HUI button 89", 2, CtKind::button, 89, 112, 0, 0, "Scrub?" },
        { "HUI knob 1", 2, CtKind::knob, 95, 9, 0, 0, "Pan.1" },
        { "HUI jog wheel", 2, CtKind::jogWheel, 103, 17, 0, 0, "Tape Tspt?" },
        { "HUI fader 1", 2, CtKind::fader, 104, 0, 0, 0, "Vol.1" },
        { "HUI master fader", 2, CtKind::masterFader, 112, 8, 0, 0, "Vol.M" },
        { "HUI User A", 2, CtKind::button, 113, 18, 0, 0, "" },
        { "HUI User B", 2, CtKind::button, 114, 18, 0, 0, "" },
        // User Defined (MCP): as MCP
        { "UD REC 1", 3, CtKind::button, 1, 0, 0, 0, " C(-1)" },
        { "UD knob as pitch bend", 3, CtKind::knob, 96, 17, 14, 5, "PB.5" },
        { "UD type code 0", 3, CtKind::button, 5, 3, -1, 1, "(nil)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* record = Defa::workingRecord (c.mode, c.controlId);
        ASSERT_NE (record, nullptr);

        if (c.code != 0)
        {
            const int code = c.code < 0 ? 0 : c.code;
            record[0] = (juce::uint8) code;
            record[1] = (juce::uint8) ((code << 4) | (c.channel - 1));
        }

        EXPECT_EQ (Defa::assignmentText (c.mode, c.kind, c.controlId, c.value), juce::String (c.expected));
    }
}

//==============================================================================
class MappableButtonTest : public EditorTest
{
protected:
    juce::ValueTree node (int id) { return core().getCurrentMap().getControlById (id); }
};

TEST_F (MappableButtonTest, EditsReachTheMapNodeAndTheWorkingTable)
{
    setMode (CtMode::userDefined);
    MappableButton button ("new button");
    button.setMapping (node (5));
    auto* record = Defa::workingRecord (CtMode::userDefined, 5);

    ASSERT_EQ (record[1], 0x90);
    button.setChan (16);
    EXPECT_EQ (record[1], 0x9f);
    EXPECT_EQ ((int) node (5)[Tags::chan], 16);

    button.setMsgType (11);
    EXPECT_EQ (record[0], 11);
    EXPECT_EQ (record[1], 0xbf) << "the channel survives a type change";
    EXPECT_EQ (node (5)[Tags::type].toString(), "cc");

    button.setValue (64);
    EXPECT_EQ (record[2], 64);
    EXPECT_EQ ((int) node (5)[Tags::value], 64);
    EXPECT_EQ (button.getButtonText(), "CC64");

    // Program change has a type code but no slug in the map.
    button.setMsgType (12);
    EXPECT_EQ (record[0], 12);
    EXPECT_EQ (node (5)[Tags::type].toString(), "");
    EXPECT_EQ (button.getButtonText(), "PC64");

    // Other modes' tables are not touched.
    EXPECT_EQ (Defa::workingRecord (CtMode::mackie, 5)[0], 9);
}

TEST_F (MappableButtonTest, InTheHuiModeTypeAndChannelGoOnlyToTheMap)
{
    setMode (CtMode::proTools);
    MappableButton button ("new button");
    button.setMapping (node (60));
    auto* record = Defa::workingRecord (CtMode::proTools, 60);
    const juce::uint8 before[2] { record[0], record[1] };

    button.setMsgType (14);
    button.setChan (7);

    EXPECT_EQ (record[0], before[0]);
    EXPECT_EQ (record[1], before[1]);
    EXPECT_EQ (node (60)[Tags::type].toString(), "pitch");
    EXPECT_EQ ((int) node (60)[Tags::chan], 7);
}

TEST_F (MappableButtonTest, ALabelCarriesTheTextAndTheCaptionStaysAsItWas)
{
    juce::Label label;
    MappableButton button ("pan1");
    button.setButtonText ({});
    button.setLabel (&label);
    button.setType (CtKind::knob);
    button.setMapping (node (95));

    EXPECT_EQ (label.getText(), "CC16");
    EXPECT_EQ (button.getButtonText(), "");
    button.setLabel (nullptr);
}

TEST_F (MappableButtonTest, AnUnboundButtonWritesNoTable)
{
    setMode (CtMode::userDefined);
    MappableButton button ("new button");
    button.setMapping (juce::ValueTree());
    EXPECT_EQ (button.getControlId(), 0);
    EXPECT_FALSE (button.isBound());

    Defa::WorkingTable before;
    std::memcpy (before, Defa::ud, sizeof (before));
    button.setValue (5);
    button.setMsgType (11);
    button.setChan (2);

    EXPECT_EQ (std::memcmp (before, Defa::ud, sizeof (before)), 0);
    EXPECT_EQ (button.getIntValue(), 5);
}

TEST_F (MappableButtonTest, TheTooltipDescribesTheControlWhetherSelectedOrNot)
{
    MappableButton button ("new button");
    button.setType (CtKind::knob);
    button.setMapping (node (95));

    const juce::String expected (juce::CharPointer_UTF8 ("Knob 1 \xe2\x80\x94 Control change 16 (Gp Control #1), channel 1"));
    EXPECT_EQ (button.getTooltip(), expected);

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.getTooltip(), expected);
}

//==============================================================================
TEST_F (EditorTest, MapComboBoxMapsTheSelectedItemAndNothingToZero)
{
    MapComboBox box;
    box.addItem ("a", 1);
    box.addItem ("b", 2);
    box.getValues().addArray ({ 17, 42 });

    EXPECT_EQ (box.getMappedValue(), 0);
    box.setSelectedItemIndex (1, juce::dontSendNotification);
    EXPECT_EQ (box.getMappedValue(), 42);
}

TEST_F (EditorTest, ModeChooserOffersTheFourMappedModesAndShowsTheCurrentOne)
{
    setMode (CtMode::proTools);
    ControlModeComboBox box;

    ASSERT_EQ (box.getNumItems(), 4);
    EXPECT_EQ (box.getItemText (0), "1) MCP");
    EXPECT_EQ (box.getItemText (3), "4) User Defined (MCP)");
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
    EXPECT_EQ ((int) box.getSelectedMode(), 2);

    // A mode without a map (only a loaded file can make one current) selects nothing.
    setMode (CtMode::reaper);
    ControlModeComboBox none;
    EXPECT_EQ (none.getSelectedItemIndex(), -1);
    EXPECT_EQ ((int) none.getSelectedMode(), -1);
}
} // namespace
