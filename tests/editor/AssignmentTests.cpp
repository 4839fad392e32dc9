// What a control shows of its assignment, and how its button edits the map.

#include "tests/editor/EditorTestSupport.h"

#include "model/Arrays.h"
#include "model/Assignment.h"
#include "model/ControlRecord.h"

using tesk::test::EditorTest;

namespace
{
// Checks the text a control's assignment shows in each of the four modes, and how a MappableButton
// writes its edits into the current map and its record. A table of TextCase rows drives the first
// test. Each row sets the control's value, and also its type slug and channel when the row gives a
// type, then compares Defa::assignmentText with the expected string. The MappableButton tests bind
// a button to a control of the core's current map, using the core's undo manager. They edit
// through the button's setters and read back both the map node and the record from Defa::recordOf.
// The last two tests cover how MapComboBox maps its selected index to a value, and the mode
// chooser's items and selection.
struct TextCase
{
    const char* what;
    int mode, kind, controlId, value;
    const char* type;  // written into the map with the channel; nullptr keeps the factory ones
    int channel;
    const char* expected;
};

class AssignmentTextTest : public EditorTest {};

TEST_F (AssignmentTextTest, NamesEachControlAsItsModeDoes)
{
    const TextCase cases[] {
        // MCP: note names and short forms of the message; its types and channels are fixed
        { "MCP REC 1", 0, CtKind::button, 1, 0, nullptr, 0, " C(-1)" },
        { "MCP note 61", 0, CtKind::button, 20, 61, nullptr, 0, "C#(4)" },
        { "MCP knob 1", 0, CtKind::knob, 95, 16, nullptr, 0, "CC16" },
        { "MCP knob on control change 7", 0, CtKind::knob, 95, 7, nullptr, 0, "CC7" },
        { "MCP fader 1", 0, CtKind::fader, 104, 0, nullptr, 0, "PB.1" },
        { "MCP master fader", 0, CtKind::masterFader, 112, 0, nullptr, 0, "PB.9" },
        { "MCP pitch bend names its channel, not its value", 0, CtKind::fader, 105, 99, nullptr, 0, "PB.2" },
        { "MCP ignores a type its map holds", 0, CtKind::button, 5, 7, "cc", 3, " G(-1)" },
        // Logic: note controls show the Logic function, the rest as MCP
        { "Logic REC 1", 1, CtKind::button, 1, 0, nullptr, 0, "REC.1" },
        { "Logic note 40", 1, CtKind::button, 55, 40, nullptr, 0, "Track" },
        { "Logic note 52", 1, CtKind::button, 41, 52, nullptr, 0, "Name/ Value" },
        { "Logic knob 1", 1, CtKind::knob, 95, 16, nullptr, 0, "CC16" },
        // HUI: the function of the value; the pedals show nothing
        { "HUI REC 1", 2, CtKind::button, 1, 19, nullptr, 0, "REC.1" },
        { "HUI button 89", 2, CtKind::button, 89, 112, nullptr, 0, "Scrub?" },
        { "HUI knob 1", 2, CtKind::knob, 95, 9, nullptr, 0, "Pan.1" },
        { "HUI jog wheel", 2, CtKind::jogWheel, 103, 17, nullptr, 0, "Tape Tspt?" },
        { "HUI fader 1", 2, CtKind::fader, 104, 0, nullptr, 0, "Vol.1" },
        { "HUI master fader", 2, CtKind::masterFader, 112, 8, nullptr, 0, "Vol.M" },
        { "HUI User A", 2, CtKind::button, 113, 18, nullptr, 0, "" },
        { "HUI User B", 2, CtKind::button, 114, 18, nullptr, 0, "" },
        // User Defined (MCP): as MCP, with the map's types and channels
        { "UD REC 1", 3, CtKind::button, 1, 0, nullptr, 0, " C(-1)" },
        { "UD control change 7", 3, CtKind::button, 5, 7, "cc", 1, "CC7" },
        { "UD program change 5", 3, CtKind::button, 5, 5, "", 1, "PC5" },
        { "UD knob as pitch bend", 3, CtKind::knob, 96, 17, "pitch", 5, "PB.5" },
        { "UD note value beyond the note table", 3, CtKind::button, 5, 200, "note", 1, "(nil)" },
    };

    // Rows of different modes share one core, so each row sets its own mode; SCOPED_TRACE puts the
    // row's name on any failure message.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setMode (c.mode);
        const auto map = core().getCurrentMap();
        auto control = map.getControlById (c.controlId);
        // The node gets the row's value as well as the call, so the map and the argument agree.
        control.setProperty (Tags::value, c.value, nullptr);

        // A non-null type is written with its channel, even the empty one of the program change
        // row, which then shows PC rather than CC.
        if (c.type != nullptr)
        {
            control.setProperty (Tags::type, c.type, nullptr);
            control.setProperty (Tags::chan, c.channel, nullptr);
        }

        // Pitch bend shows its channel after "PB.": the User Defined knob on channel 5 gives PB.5,
        // and MCP fader 2 (id 105) gives PB.2 whatever its value of 99.
        EXPECT_EQ (Defa::assignmentText (map, c.kind, c.controlId, c.value), juce::String (c.expected));
    }
}

//==============================================================================
class MappableButtonTest : public EditorTest
{
protected:
    // Fetches the node from the core on each call, so it reflects the map after every edit.
    juce::ValueTree node (int id) { return core().getCurrentMap().getControlById (id); }
    // Packs the record as {typeCode, status, data}: index 0 is the type code, 1 the MIDI status
    // byte and 2 the data byte the tests compare.
    std::array<int, 3> record (int id)
    {
        const auto r = Defa::recordOf (core().getCurrentMap(), id);
        return { r.typeCode, r.status, r.data };
    }

    /** Binds a button to a control of the core's current map, its edits in the core's history. */
    void bind (MappableButton& button, int id) { button.bindTo (core().getCurrentMap(), id, &core().getUndoManager()); }
};

TEST_F (MappableButtonTest, EditsReachTheMapNodeAndWhatItSends)
{
    setMode (CtMode::userDefined);
    MappableButton button ("new button");
    bind (button, 5);

    // Control 5 starts as a note on channel 1, status 0x90; channel 16 puts 15 into the low
    // nibble, giving 0x9f.
    ASSERT_EQ (record (5)[1], 0x90);
    button.setChan (16);
    EXPECT_EQ (record (5)[1], 0x9f);
    EXPECT_EQ ((int) node (5)[Tags::chan], 16);

    // Type code 11 is control change: the status becomes 0xb0 with the same low nibble 15, so
    // 0xbf, and the map slug becomes cc.
    button.setMsgType (11);
    EXPECT_EQ (record (5)[0], 11);
    EXPECT_EQ (record (5)[1], 0xbf) << "the channel survives a type change";
    EXPECT_EQ (node (5)[Tags::type].toString(), "cc");

    button.setValue (64);
    EXPECT_EQ (record (5)[2], 64);
    EXPECT_EQ ((int) node (5)[Tags::value], 64);
    // The caption is rebuilt from the edited assignment: CC followed by the value 64.
    EXPECT_EQ (button.getButtonText(), "CC64");

    // Program change has a type code but no slug in the map.
    button.setMsgType (12);
    EXPECT_EQ (record (5)[0], 12);
    EXPECT_EQ (node (5)[Tags::type].toString(), "");
    EXPECT_EQ (button.getButtonText(), "PC64");

    // Each edit is a step of the core's history of its own.
    core().getUndoManager().undo();
    // A single undo reverts only the last setMsgType, which brings back the cc slug.
    EXPECT_EQ (node (5)[Tags::type].toString(), "cc");

    // Other maps are not touched.
    setMode (CtMode::mackie);
    // In the MCP map, control 5 still holds its factory record: type code 9, status 0x90, data 4.
    EXPECT_EQ (record (5), (std::array<int, 3> { 9, 0x90, 4 }));
}

TEST_F (MappableButtonTest, InTheHuiModeTypeAndChannelGoOnlyToTheMap)
{
    setMode (CtMode::proTools);
    MappableButton button ("new button");
    bind (button, 60);
    // The whole record is captured before the edits, so all three fields can be compared at once
    // afterwards.
    const auto before = record (60);

    button.setMsgType (14);
    button.setChan (7);

    // In the HUI mode the record keeps all three fields, while the node takes the pitch slug (type
    // code 14) and channel 7.
    EXPECT_EQ (record (60), before);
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
    // The label and the knob kind are set before binding; the checks below read the label and
    // caption as they stand once bound.
    bind (button, 95);

    // What the knob does over what it sends.
    EXPECT_EQ (label.getText(), "Pan.1\nCC 16");
    EXPECT_EQ (button.getButtonText(), "");
    button.setLabel (nullptr);
}

TEST_F (MappableButtonTest, AnUnboundButtonChangesNoMap)
{
    setMode (CtMode::userDefined);
    const auto before = core().getModesTree().createCopy();

    MappableButton button ("new button");
    // An invalid ValueTree leaves the button unbound, with control id 0.
    button.setMapping (juce::ValueTree());
    EXPECT_EQ (button.getControlId(), 0);
    EXPECT_FALSE (button.isBound());

    button.setValue (5);
    button.setMsgType (11);
    button.setChan (2);

    // A deep copy of the modes tree, taken before the edits, shows that none of them reached any
    // map, while the button still keeps the value 5 for itself.
    EXPECT_TRUE (core().getModesTree().isEquivalentTo (before));
    EXPECT_EQ (button.getIntValue(), 5);
}

TEST_F (MappableButtonTest, TheTooltipDescribesTheControlWhetherSelectedOrNot)
{
    MappableButton button ("new button");
    button.setType (CtKind::knob);
    bind (button, 95);

    // The knob's tooltip joins its name to its message and to its channel, counted from 1.
    const juce::String expected (juce::CharPointer_UTF8 ("Knob 1 \xe2\x80\x94 Control change 16 (Gp Control #1), channel 1"));
    EXPECT_EQ (button.getTooltip(), expected);

    // Turning the selection on without a notification must leave the tooltip as it was.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button.getTooltip(), expected);
}

//==============================================================================
TEST_F (EditorTest, MapComboBoxMapsTheSelectedItemAndNothingToZero)
{
    MapComboBox box;
    box.addItem ("a", 1);
    box.addItem ("b", 2);
    // Values pair with items by index, so item index 1 maps to 42; with nothing selected the
    // mapped value is 0.
    box.getValues().addArray ({ 17, 42 });

    EXPECT_EQ (box.getMappedValue(), 0);
    box.setSelectedItemIndex (1, juce::dontSendNotification);
    EXPECT_EQ (box.getMappedValue(), 42);
}

TEST_F (EditorTest, ModeChooserOffersTheFourMappedModesAndShowsTheCurrentOne)
{
    setMode (CtMode::proTools);
    // Built from the current mode, proTools here, which is item index 2 of the four.
    ControlModeComboBox box (core().getCurrCtMode());

    ASSERT_EQ (box.getNumItems(), 4);
    EXPECT_EQ (box.getItemText (0), "1) MCP");
    EXPECT_EQ (box.getItemText (3), "4) User Defined (MCP)");
    EXPECT_EQ (box.getSelectedItemIndex(), 2);
    EXPECT_EQ ((int) box.getSelectedMode(), 2);

    // A mode without a map (only a loaded file can make one current) selects nothing.
    setMode (CtMode::reaper);
    ControlModeComboBox none (core().getCurrCtMode());
    // With no item for reaper, both the selected index and the selected mode read -1.
    EXPECT_EQ (none.getSelectedItemIndex(), -1);
    EXPECT_EQ ((int) none.getSelectedMode(), -1);
}
} // namespace
