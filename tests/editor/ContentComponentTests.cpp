// The editor panel: selection, the attribute choosers, modes, edits, R, the X/XS switch and painting.

#include "tests/editor/EditorTestSupport.h"

#include "model/Arrays.h"
#include "model/ControlRecord.h"
#include "core/Messages.h"
#include "simulator/SimulatedMidiPorts.h"

using tesk::test::EditorTest;
using tesk::test::PanelWidgets;

namespace
{
// Drives a ContentComponent built on the test core through its widgets, keys and mouse events. It
// checks what the panel shows, what each edit writes into the current map and working record, and
// what goes to the surface. PanelTest gives every test a new panel and a PanelWidgets helper,
// which finds widgets by id, clicks controls and chooses items in the choosers. An edit in a
// chooser reaches the map node, then the record from Defa::recordOf and the transfer sequence from
// Messages::makeTransferSequence. Undo, R and mode changes show up again in the choosers. Many
// checks run only after pump, so that timers and queued updates have run, and some tests write
// snapshots as artefacts.
juce::MouseEvent mouseEventAt (juce::Component& target, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &target, &target, now, position, now, 1, false };
}

// Collects the box's item texts in order, so a whole chooser can be compared as one joined string.
juce::StringArray itemsOf (const juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add (box.getItemText (i));
    return items;
}

class PanelTest : public EditorTest
{
protected:
    // Members are built in declaration order, the panel on the fixture's core and then the widget
    // helper on the panel, before each test body runs.
    ContentComponent panel { core() };
    PanelWidgets widgets { panel };
};

TEST_F (PanelTest, StartsWithTheXPictureAndNothingSelected)
{
    // The panel opens at the X size, 1010 by 750, with MCP as the mode, PID 94, and empty choosers
    // until a control is selected.
    EXPECT_EQ (panel.getWidth(), 1010);
    EXPECT_EQ (panel.getHeight(), 750);
    EXPECT_EQ (panel.findSelectedControl(), nullptr);
    EXPECT_EQ (widgets.channelBox().getNumItems(), 0);
    EXPECT_EQ (widgets.msgTypeBox().getNumItems(), 0);
    EXPECT_EQ (widgets.messageBox().getNumItems(), 0);
    EXPECT_EQ (widgets.modeBox().getSelectedItemIndex(), 0);
    EXPECT_EQ (core().getPID(), 94);

    // The inspector, the command row and the status bar, where the layout puts them on the panel.
    const auto onPanel = [this] (const char* id)
    {
        auto& c = widgets.find<juce::Component> (id);
        return panel.getLocalArea (&c, c.getLocalBounds());
    };
    EXPECT_EQ (onPanel ("modeBox"), juce::Rectangle<int> (12, 626, 227, 26));
    EXPECT_EQ (onPanel ("messageBox"), juce::Rectangle<int> (524, 626, 350, 26));
    EXPECT_EQ (onPanel ("valueField"), juce::Rectangle<int> (884, 626, 114, 26));
    EXPECT_EQ (onPanel ("firmwareButton"), juce::Rectangle<int> (12, 688, 110, 28));
    EXPECT_EQ (onPanel ("connectButton"), juce::Rectangle<int> (534, 688, 110, 28));
    EXPECT_EQ (onPanel ("saveButton"), juce::Rectangle<int> (888, 688, 110, 28));
    EXPECT_EQ (onPanel ("controlSection"), juce::Rectangle<int> (540, 22, 450, 750));
    EXPECT_EQ (onPanel ("mixerSection"), juce::Rectangle<int> (0, 66, 540, 500));
    EXPECT_EQ (onPanel ("statusBar"), juce::Rectangle<int> (0, 724, 1010, 26));
    EXPECT_EQ (onPanel ("followToggle"), juce::Rectangle<int> (412, 14, 124, 22));
    EXPECT_EQ (onPanel ("monitorButton"), juce::Rectangle<int> (414, 40, 104, 22));
}

TEST_F (PanelTest, ClickingAControlSelectsItAlone)
{
    // Clicking a second control clears the first, so only one control is selected at a time.
    widgets.click (1);
    widgets.click (95);

    EXPECT_FALSE (widgets.control (1).getToggleState());
    EXPECT_TRUE (widgets.control (95).getToggleState());
    EXPECT_EQ (panel.findSelectedControl(), &widgets.control (95));
    EXPECT_TRUE (widgets.control (95).getTooltip().startsWith ("Knob 1"));
}

// One row per mode and control gives the selected indices in the channel and type choosers (-1 for
// none), and the message chooser's item count, first item and selected index. It also gives
// whether the choosers are enabled and the caption above the message chooser.
struct ChooserCase
{
    int mode, controlId;
    int channelSelection, typeSelection;
    int messageCount;
    const char* firstMessage;
    int messageSelection;
    bool attributesEnabled, messageEnabled;
    const char* messageCaption;
};

TEST_F (PanelTest, ChoosersShowTheSelectedControlAsItsModeAllows)
{
    const ChooserCase cases[] {
        // Every entry is numbered by what it sends; a pitch bend's entries are named by the
        // message (the channel decides, not the value), a HUI entry by its function's number.
        { 0, 1, 0, 0, 128, "0) C(-1)  REC.1", 0, false, false, "Message" },
        { 0, 95, 0, 0, 128, "0) Bank MSB*(GS)", 16, false, false, "Message" },
        { 0, 104, 0, 1, 128, "0) PB", 0, false, false, "Message" },
        { 0, 112, 8, 1, 128, "0) PB \xc2\xb7 ch 9", 0, false, false, "Message" },
        { 1, 1, 0, 0, 128, "0) C(-1)  REC.1", 0, false, false, "Function" },
        { 1, 95, 0, 0, 128, "0) Bank MSB*(GS)", 16, false, false, "Function" },
        { 1, 104, 0, 1, 128, "0) PB", 0, false, false, "Function" },
        { 1, 112, 8, 1, 128, "0) PB \xc2\xb7 ch 9", 0, false, false, "Function" },
        { 2, 1, -1, -1, 95, "18) (nil)", 1, false, false, "Function" },
        { 2, 95, -1, -1, 8, "9) Pan.1", 0, false, false, "Function" },
        { 2, 104, -1, -1, 16, "0) Vol.1", 0, false, false, "Function" },
        { 2, 112, -1, -1, 2, "8) Vol.M", 0, false, false, "Function" },
        { 3, 1, 0, 0, 128, "0) C(-1)  REC.1", 0, true, true, "Message" },
        { 3, 95, 0, 0, 128, "0) Bank MSB*(GS)", 16, true, true, "Message" },
        { 3, 104, 0, 1, 128, "0) PB", 0, true, true, "Message" },
        { 3, 112, 8, 1, 128, "0) PB \xc2\xb7 ch 9", 0, true, true, "Message" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + std::to_string (c.mode) + ", control " + std::to_string (c.controlId));

        // Through the mode chooser, as the user changes modes.
        PanelWidgets::choose (widgets.modeBox(), c.mode + 1);
        widgets.click (c.controlId);

        auto& channel = widgets.channelBox();
        auto& type = widgets.msgTypeBox();
        auto& message = widgets.messageBox();

        EXPECT_EQ (itemsOf (channel).joinIntoString (","), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16");
        // Buttons are offered note, CC and program; other controls are offered CC and pitch, and
        // the prefixes keep their numbers, so 1 and 3 are skipped.
        EXPECT_EQ (itemsOf (type).joinIntoString (","),
                   controlIsButton (c.controlId) ? "1) Note,2) CC,3) Program" : "2) CC,4) Pitch");
        EXPECT_EQ (message.getNumItems(), c.messageCount);
        EXPECT_EQ (message.getItemText (0), juce::String (juce::CharPointer_UTF8 (c.firstMessage)));
        // The message chooser holds one mapped value per item.
        EXPECT_EQ (message.getValues().size(), c.messageCount);

        // For example, the MCP master fader selects channel index 8 (channel 9) and type index 1
        // (Pitch), and knob 1 selects message 16, its CC number.
        EXPECT_EQ (channel.getSelectedItemIndex(), c.channelSelection);
        EXPECT_EQ (type.getSelectedItemIndex(), c.typeSelection);
        EXPECT_EQ (message.getSelectedItemIndex(), c.messageSelection);

        // Only User Defined (mode 3) enables the choosers; the HUI rows also select no channel and
        // no type, -1.
        EXPECT_EQ (channel.isEnabled(), c.attributesEnabled);
        EXPECT_EQ (type.isEnabled(), c.attributesEnabled);
        EXPECT_EQ (message.isEnabled(), c.messageEnabled);
        EXPECT_EQ (widgets.messageLabel().getText(), c.messageCaption);
    }
}

TEST_F (PanelTest, UserDefinedKeepsTheFixedFunctionButtonsReadOnly)
{
    PanelWidgets::choose (widgets.modeBox(), 4);

    for (int id : { 42, 43, 44, 45, 46, 47, 74, 75, 76 })
    {
        SCOPED_TRACE (id);
        widgets.click (id);
        // Ids 43 to 46 and 75 are the fixed buttons: all three choosers are disabled for them and
        // enabled for the neighbours 42, 47, 74 and 76.
        const bool fixed = inRange (id, 43, 46) || id == 75;
        EXPECT_EQ (widgets.channelBox().isEnabled(), ! fixed);
        EXPECT_EQ (widgets.msgTypeBox().isEnabled(), ! fixed);
        EXPECT_EQ (widgets.messageBox().isEnabled(), ! fixed);
    }
}

TEST_F (PanelTest, AnEditInUserDefinedReachesTheMapTheWorkingTableAndTheWire)
{
    PanelWidgets::choose (widgets.modeBox(), 4);
    widgets.click (95);

    PanelWidgets::choose (widgets.msgTypeBox(), 4);  // 4) Pitch
    // Channel item 3 is channel 3: the map stores 3, and the status low nibble becomes 2.
    PanelWidgets::choose (widgets.channelBox(), 3);

    // A pitch-bend knob's values are named by the message: the list was refilled for the new type.
    EXPECT_EQ (widgets.messageBox().getItemText (5), juce::String (juce::CharPointer_UTF8 ("5) PB \xc2\xb7 ch 3")));
    PanelWidgets::choose (widgets.messageBox(), 6);  // value 5

    // Message item id 6 is index 5, the entry for value 5.
    const auto node = core().getCurrentMap().getControlById (95);
    EXPECT_EQ (node[Tags::type].toString(), "pitch");
    EXPECT_EQ ((int) node[Tags::chan], 3);
    EXPECT_EQ ((int) node[Tags::value], 5);

    const auto record = Defa::recordOf (core().getCurrentMap(), 95);
    EXPECT_EQ (record.typeCode, 14);
    // Pitch bend on channel 3: 0xe0 with the low nibble 2 gives 0xe2.
    EXPECT_EQ (record.status, 0xe2);
    EXPECT_EQ (record.data, 5);

    // The knob's label and its button text both follow the new assignment; the label spells out
    // message and channel, and the button shortens them to PB.3.
    EXPECT_EQ (widgets.find<juce::Label> ("knobLabel1").getText(),
               juce::String (juce::CharPointer_UTF8 ("PB \xc2\xb7 ch 3")));
    EXPECT_EQ (widgets.control (95).getLabelText(), "PB.3");

    // The knob's type and value messages, after the 32 preamble notes, the start message and the
    // 94 type and 94 value messages of the panel buttons.
    const auto sequence = Messages::makeTransferSequence (core().getCurrentMap(), 94);
    ASSERT_EQ (sequence.size(), 262u);
    // Of the 262 messages, the first knob's type message is at 32 + 1 + 94 + 94 = 221, and its
    // value message is 18 places later, at 239.
    const int firstKnobType = 32 + 1 + 94 + 94;
    const auto typeMessage = sequence[(size_t) firstKnobType].message;
    const auto valueMessage = sequence[(size_t) firstKnobType + 18].message;
    // Raw bytes as space-separated hex, compared whole with the expected messages.
    EXPECT_EQ (juce::String::toHexString (typeMessage.getRawData(), typeMessage.getRawDataSize()), "9f 02 01");
    EXPECT_EQ (juce::String::toHexString (valueMessage.getRawData(), valueMessage.getRawDataSize()), "9f 00 05");

    // Another mode's map is untouched.
    EXPECT_EQ ((int) core().getModesTree().getChild (0).getChildWithName (Tags::controls).getChild (94)[Tags::value], 16);
}

TEST_F (PanelTest, KeysUndoAndRedoTheWidgetsOwnEditsInTheirOrder)
{
    PanelWidgets::choose (widgets.modeBox(), 4);
    widgets.click (95);

    // Reads the knob's working record again on each call.
    const auto knob = [this] { return Defa::recordOf (core().getCurrentMap(), 95); };
    const auto before = knob();

    // Two edits made by the choosers themselves, each its own step.
    PanelWidgets::choose (widgets.msgTypeBox(), 4);   // pitch bend
    const auto afterType = knob();
    PanelWidgets::choose (widgets.channelBox(), 7);   // channel 7
    const auto afterChannel = knob();
    // Each chooser edit must change the status byte, or the steps below could not tell the edits
    // apart.
    ASSERT_NE (afterType.status, before.status);
    ASSERT_NE (afterChannel.status, afterType.status);

    const auto press = [this] (int key, juce::ModifierKeys mods)
    {
        // A true result from keyPressed means the panel consumed the key.
        EXPECT_TRUE (panel.keyPressed (juce::KeyPress (key, mods, 0)));
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto ctrlShift = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);

    struct Step
    {
        const char* what;
        int key;
        juce::ModifierKeys mods;
        Defa::ControlRecord expected;
        int channelShown;
    };

    // channelShown is the channel chooser's index: 0 for channel 1, and 6 for channel 7 once it is
    // redone. Ctrl+Y and Ctrl+Shift+Z both redo, and a redo with nothing left keeps the last
    // state.
    const Step steps[] {
        { "Ctrl+Z undoes the channel", 'Z', ctrl, afterType, 0 },
        { "Ctrl+Z again undoes the type", 'Z', ctrl, before, 0 },
        { "Ctrl+Y redoes the type", 'Y', ctrl, afterType, 0 },
        { "Ctrl+Shift+Z redoes the channel", 'Z', ctrlShift, afterChannel, 6 },
        { "nothing more to redo", 'Y', ctrl, afterChannel, 6 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        press (step.key, step.mods);
        // Lets the choosers catch up with the undo manager before they are checked.
        pump();
        const auto record = knob();
        EXPECT_EQ (record.typeCode, step.expected.typeCode);
        EXPECT_EQ (record.status, step.expected.status);
        EXPECT_EQ (record.data, step.expected.data);
        // The choosers follow what the keys did.
        EXPECT_EQ (widgets.channelBox().getSelectedItemIndex(), step.channelShown);
    }
}

TEST_F (PanelTest, ArrowKeysSelectTheNeighbouringControl)
{
    widgets.click (95);   // knob 1

    struct Step
    {
        const char* what;
        int key;
        int selected;
    };

    // Left from knob 1 keeps it selected rather than wrapping around or clearing the selection.
    const Step steps[] {
        { "right: knob 2", juce::KeyPress::rightKey, 96 },
        { "left: knob 1 again", juce::KeyPress::leftKey, 95 },
        { "left of the first knob: nothing further, knob 1 stays", juce::KeyPress::leftKey, 95 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        EXPECT_TRUE (panel.keyPressed (juce::KeyPress (step.key)));
        auto* selected = panel.findSelectedControl();
        ASSERT_NE (selected, nullptr);
        EXPECT_EQ (selected->getComponentID(), "control" + juce::String (step.selected));
    }

    // Down from knob 1 leaves the knob row for a control below it.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    ASSERT_NE (panel.findSelectedControl(), nullptr);
    EXPECT_NE (panel.findSelectedControl()->getComponentID(), "control95");
}

TEST_F (PanelTest, AfterASendTheStatusAndSendDataSayTheSurfaceHoldsTheMapUntilAnEdit)
{
    // The send button's own specified colour is the marker that the surface lacks the map shown.
    auto& send = widgets.find<juce::TextButton> ("sendButton");
    auto& bar = panel.getStatusBar();
    const auto marked = [&send] { return send.isColourSpecified (juce::TextButton::buttonColourId); };

    PanelWidgets::choose (widgets.modeBox(), 4);
    EXPECT_TRUE (marked()) << "nothing was sent yet";

    // Ctrl+Enter sends, as the button does.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));
    pump();
    EXPECT_FALSE (marked());
    EXPECT_TRUE (send.getTooltip().startsWith ("The surface holds this map")) << send.getTooltip();
    EXPECT_TRUE (bar.getBadgeText().endsWith ("map sent")) << bar.getBadgeText();
    // The surface state's output line says the map is up to date.
    EXPECT_EQ (core().getSurfaceState().outputLine(), "Output: Kelvo Pro X (up to date)");

    // An edit through a chooser: the surface no longer holds what the editor shows.
    widgets.click (95);
    // Channel item 3 differs from the knob's factory channel, so this edit makes the sent map
    // stale.
    PanelWidgets::choose (widgets.channelBox(), 3);
    pump();
    EXPECT_TRUE (marked());
    EXPECT_TRUE (send.getTooltip().startsWith ("The surface has not received this map yet")) << send.getTooltip();
    EXPECT_TRUE (bar.getBadgeText().endsWith ("not sent")) << bar.getBadgeText();
    EXPECT_EQ (core().getSurfaceState().outputLine(), "Output: Kelvo Pro X (not sent since the last change)");

    // Undone, the map is the one the surface holds again.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress ('Z', juce::ModifierKeys::ctrlModifier, 0)));
    pump();
    // Undoing the only edit brings back the map that was sent, so the marker goes again.
    EXPECT_FALSE (marked());
    EXPECT_TRUE (bar.getBadgeText().endsWith ("map sent")) << bar.getBadgeText();
}

TEST_F (PanelTest, AttributeChangesWithoutASelectedControlChangeNothing)
{
    PanelWidgets::choose (widgets.modeBox(), 4);
    widgets.click (95);
    // After clearSelection the choosers can still be changed, but a deep copy of the map state
    // shows that the choices changed nothing.
    panel.clearSelection();

    const auto before = core().getCurrentMap().getState().createCopy();
    PanelWidgets::choose (widgets.msgTypeBox(), 2);
    PanelWidgets::choose (widgets.channelBox(), 9);

    EXPECT_TRUE (core().getCurrentMap().getState().isEquivalentTo (before));
}

TEST_F (PanelTest, RRestoresTheFactoryMapOfTheCurrentMode)
{
    PanelWidgets::choose (widgets.modeBox(), 4);
    widgets.click (95);
    PanelWidgets::choose (widgets.msgTypeBox(), 2);
    PanelWidgets::choose (widgets.channelBox(), 12);

    // R restores the factory map but returns false, so the key also goes on to the window.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('r'))) << "the key goes on to the window";

    const auto record = Defa::recordOf (core().getCurrentMap(), 95);
    // Knob 1's factory assignment is type code 11, status 0xb0 (control change on channel 1) and
    // data 16.
    EXPECT_EQ (record.typeCode, 11);
    EXPECT_EQ (record.status, 0xb0);
    EXPECT_EQ (record.data, 16);
    EXPECT_EQ (core().getCurrentMap().getControlById (95)[Tags::type].toString(), "cc");

    // The selection survives and the choosers show the factory values.
    EXPECT_TRUE (widgets.control (95).getToggleState());
    // CC is item 0 of a knob's type list, channel 1 is index 0, and message index 16 is value 16.
    EXPECT_EQ (widgets.msgTypeBox().getSelectedItemIndex(), 0);
    EXPECT_EQ (widgets.channelBox().getSelectedItemIndex(), 0);
    EXPECT_EQ (widgets.messageBox().getSelectedItemIndex(), 16);

    // Shift+R as well; other keys do nothing.
    PanelWidgets::choose (widgets.channelBox(), 5);
    // Channel item 5 makes the status 0xb4; 'x' leaves it there, and Shift+R returns it to 0xb0.
    panel.keyPressed (juce::KeyPress ('x'));
    EXPECT_EQ (Defa::recordOf (core().getCurrentMap(), 95).status, 0xb4);
    panel.keyPressed (juce::KeyPress ('R', juce::ModifierKeys::shiftModifier, 'R'));
    EXPECT_EQ (Defa::recordOf (core().getCurrentMap(), 95).status, 0xb0);
}

TEST_F (PanelTest, AModeChangeKeepsTheSelectionAndTheHuiModeDisablesThePedals)
{
    // User A, control 113, is selected in MCP before mode item 3 switches to HUI, mode 2.
    widgets.click (113);
    PanelWidgets::choose (widgets.modeBox(), 3);

    EXPECT_EQ (core().getCurrCtMode(), 2);
    EXPECT_TRUE (widgets.control (113).getToggleState());
    EXPECT_EQ (widgets.messageLabel().getText(), "Function");
    // HUI disables both pedals, 113 and 114, and blanks the caption; back in Logic (item 2), User
    // A is enabled and captioned again.
    EXPECT_FALSE (widgets.control (113).isEnabled());
    EXPECT_FALSE (widgets.control (114).isEnabled());
    EXPECT_EQ (widgets.control (113).getButtonText(), "");

    PanelWidgets::choose (widgets.modeBox(), 2);
    EXPECT_TRUE (widgets.control (113).isEnabled());
    EXPECT_EQ (widgets.control (113).getButtonText(), "User A");
}

TEST_F (PanelTest, TheWordmarkSwitchesBetweenTheXAndXSPictures)
{
    // The main window sizes itself to its content; a window never put on screen shows it follows.
    juce::DocumentWindow window ("window", juce::Colours::grey, juce::DocumentWindow::closeButton, false);
    window.setContentNonOwned (&panel, true);
    // The window's frame width is measured once, so after each switch the window's width can be
    // checked as the panel's width plus this border.
    const int border = window.getWidth() - panel.getWidth();

    // Control 50 is selected first, to show that the selection survives the control being hidden.
    widgets.click (50);
    const auto wordmark = panel.logoArea().getCentre().toFloat();

    // A click at the wordmark's centre switches to XS: 548 wide, the control section hidden, PID
    // 130; a second click restores 1010 and PID 94.
    panel.mouseDown (mouseEventAt (panel, wordmark));
    EXPECT_EQ (panel.getWidth(), 548);
    EXPECT_EQ (panel.getHeight(), 750);
    EXPECT_EQ (window.getWidth(), 548 + border);
    EXPECT_FALSE (widgets.find<juce::Component> ("controlSection").isVisible());
    EXPECT_EQ (core().getPID(), 130);
    EXPECT_TRUE (panel.isShowingXS());

    // A hidden control that was selected stays selected.
    EXPECT_EQ (panel.findSelectedControl(), &widgets.control (50));

    panel.mouseDown (mouseEventAt (panel, panel.logoArea().getCentre().toFloat()));
    EXPECT_EQ (panel.getWidth(), 1010);
    EXPECT_EQ (window.getWidth(), 1010 + border);
    EXPECT_TRUE (widgets.find<juce::Component> ("controlSection").isVisible());
    EXPECT_EQ (core().getPID(), 94);

    // The window does not own the panel, so the panel is detached before the window is destroyed
    // at the end of the test.
    window.clearContentComponent();
}

TEST_F (PanelTest, HitAreasOfTheLogos)
{
    EXPECT_EQ (panel.norvikLogoArea(), juce::Rectangle<int> (34, 24, 87, 25));
    EXPECT_EQ (panel.logoArea(), juce::Rectangle<int> (204, 24, 196, 42));
}

TEST_F (PanelTest, HoveringTheMakerLogoShowsATipThatLeavesWithThePointer)
{
    auto pixelAboveLogo = [this]
    {
        // Reads pixel (10, 16) of a snapshot that starts at x 40, which is panel point (50, 16),
        // just above the maker logo's area starting at y 24.
        return panel.createComponentSnapshot ({ 40, 0, 60, 40 }, false).getPixelAt (10, 16);
    };

    const auto plain = pixelAboveLogo();
    // The point (40, 32) lies inside the maker logo's area (34, 24, 87, 25), so the tip is drawn
    // over the sampled pixel; after mouseExit the pixel is plain again.
    panel.mouseMove (mouseEventAt (panel, { 40.0f, 32.0f }));
    EXPECT_NE (pixelAboveLogo(), plain);

    panel.mouseExit (mouseEventAt (panel, { 40.0f, 32.0f }));
    EXPECT_EQ (pixelAboveLogo(), plain);
}

TEST_F (PanelTest, LoadedMapsWithAnyValuesShowAndEditWithinTheTables)
{
    // Values, channels and ids at the ends of int, unknown kinds and types, a repeated id. The
    // loader refuses such files, but the panel does not count on it: put in place directly,
    // every control can be shown, selected and edited.
    const char* maps[] {
        "<map mode=\"user-defined\"><controls>"
        "<control id=\"1\" kind=\"knob\" type=\"\" chan=\"-2147483648\" value=\"2147483647\"/>"
        "<control id=\"95\" kind=\"?\" type=\"pitch\" chan=\"2147483647\" value=\"-2147483648\"/>"
        "<control id=\"104\" kind=\"fader\" type=\"cc\" chan=\"17\" value=\"128\"/>"
        "<control id=\"1\" kind=\"button\" type=\"note\" chan=\"1\" value=\"1\"/>"
        "<control id=\"2147483647\" kind=\"button\" type=\"cc\" chan=\"0\" value=\"-1\"/>"
        "</controls></map>",
        "<map mode=\"pro-tools\"><controls><control id=\"113\" value=\"99999\"/><control id=\"95\" value=\"-7\"/></controls></map>",
        "<map mode=\"logic\"><controls><control id=\"103\" kind=\"jog-wheel\" value=\"300\"/></controls></map>",
    };

    for (const auto* text : maps)
    {
        SCOPED_TRACE (text);
        // Each map must first be refused by the loader, so the panel really meets data that
        // loading would not let through.
        EXPECT_TRUE (core().openMapData (text, std::strlen (text)).failed());

        const auto odd = juce::ValueTree::fromXml (text);
        // The odd map replaces, in place and without undo, the node of the mode it names, and that
        // mode is then made current.
        for (auto map : core().getModesTree())
            if (CtMap (map).getCtMode() == CtMap (odd).getCtMode())
                map.copyPropertiesAndChildrenFrom (odd, nullptr);
        core().setControlMode (CtMap (odd).getCtMode());
        // Brings the controls in line with the replaced map before they are clicked.
        panel.stabilizeControls();

        for (const int id : { 1, 2, 94, 95, 103, 104, 112, 113, 114 })
        {
            widgets.click (id);
            for (auto* box : { &widgets.channelBox(), &widgets.msgTypeBox(), &widgets.messageBox() })
            {
                // What a chooser shows is one of its items, or nothing.
                EXPECT_TRUE (juce::isPositiveAndBelow (box->getSelectedItemIndex() + 1, box->getNumItems() + 1))
                    << "control " << id << ": item " << box->getSelectedItemIndex() << " of " << box->getNumItems();

                if (box->isEnabled() && box->getNumItems() > 0)
                    PanelWidgets::choose (*box, box->getItemId (box->getNumItems() - 1));
            }
        }

        // In User Defined the edits landed: knob 1 now on the last channel.
        if (CtMap (odd).getCtMode() == (int) CtMode::userDefined)
        {
            // The channel chooser's last item is channel 16.
            EXPECT_EQ ((int) core().getCurrentMap().getControlById (95)[Tags::chan], 16);
        }

        // Whatever the map held, what goes to the surface is 7-bit data (a system exclusive
        // message's end byte aside).
        const auto sequence = Messages::makeTransferSequence (core().getCurrentMap(), 94);
        ASSERT_FALSE (sequence.empty());
        for (const auto& sent : sequence)
        {
            const auto* bytes = sent.message.getRawData();
            // Byte 0 is the status byte and is skipped; a system exclusive message's final byte is
            // left out of the check as well.
            const int size = sent.message.getRawDataSize() - (sent.message.isSysEx() ? 1 : 0);
            for (int i = 1; i < size; ++i)
                ASSERT_LT (bytes[i], 0x80) << "byte " << i << " of a message";
        }

        // The panel must still paint after any of these maps.
        panel.createComponentSnapshot (panel.getLocalBounds());
    }
}

TEST_F (PanelTest, SnapshotsOfThePanelInEveryMode)
{
    const char* names[] { "mcp", "logic", "hui", "user-defined" };

    for (int mode = 0; mode < 4; ++mode)
    {
        PanelWidgets::choose (widgets.modeBox(), mode + 1);
        widgets.click (95);
        // The snapshot is taken at scale 1, so the image is as wide as the panel, 1010.
        const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);

        ASSERT_EQ (image.getWidth(), 1010);
        // The wordmark is drawn: its area is not the plain panel grey.
        const auto area = panel.logoArea();
        bool inked = false;
        // Scans the logo's middle row and stops at the first pixel darker than brightness 0.4.
        for (int x = area.getX(); x < area.getRight() && ! inked; ++x)
            inked = image.getPixelAt (x, area.getCentreY()).getBrightness() < 0.4f;
        EXPECT_TRUE (inked) << names[mode];

        EXPECT_TRUE (tesk::test::writeArtefact (image, juce::String ("panel-") + names[mode] + ".png").existsAsFile());
    }

    // willDispXS switches to the XS picture directly, without a click, so the snapshot is 548
    // wide.
    panel.willDispXS (true);
    const auto xs = panel.createComponentSnapshot (panel.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (xs.getWidth(), 548);
    tesk::test::writeArtefact (xs, "panel-xs.png");
}
} // namespace

namespace
{
// Joins a control's name and its message with the separator the tooltips use.
juce::String dashed (const char* name, const char* words) { return juce::String (name) + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")) + words; }

TEST_F (PanelTest, EveryControlsTooltipNamesItAndSaysWhatItSends)
{
    struct Case
    {
        int mode, controlId;
        juce::String tooltip;
    };

    // Appended on a new line to the tooltips of the fixed buttons, 43 and 75 here, but not to
    // Shift (74).
    const juce::String fixed = "\nThis button's assignment is fixed: the surface needs it, so it cannot be changed.";

    const Case cases[] {
        { CtMode::mackie, 87, dashed ("Play", "Note A#(6) (94), channel 1") },
        { CtMode::mackie, 1, dashed ("REC 1", "Note C(-1) (0), channel 1") },
        { CtMode::mackie, 33, dashed ("Knob 1 push", "Note G#(1) (32), channel 1") },
        { CtMode::mackie, 95, dashed ("Knob 1", "Control change 16 (Gp Control #1), channel 1") },
        { CtMode::mackie, 103, dashed ("Jog wheel", "Control change 60, channel 1") },
        { CtMode::mackie, 104, dashed ("Fader 1", "Pitch bend, channel 1") },
        { CtMode::mackie, 112, dashed ("Master fader", "Pitch bend, channel 9") },
        { CtMode::mackie, 113, dashed ("User A", "Note F#(7) (102), channel 1") },
        { CtMode::mackie, 46, dashed ("Fn", "Note C(-1) (0), channel 1") },
        { CtMode::logic, 87, dashed ("Play", "Note A#(6) (94), channel 1") },
        { CtMode::proTools, 87, dashed ("Play", "HUI function Play (105)") },
        { CtMode::proTools, 95, dashed ("Knob 1", "HUI function Pan.1 (9)") },
        { CtMode::proTools, 113, dashed ("User A", "No HUI function") },
        { CtMode::userDefined, 43, dashed ("<<", "Note E(6) (88), channel 1") + fixed },
        { CtMode::userDefined, 75, dashed ("Lock", "Note C(-1) (0), channel 1") + fixed },
        { CtMode::userDefined, 74, dashed ("Shift", "Note B(5) (83), channel 1") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode) + "/" + juce::String (c.controlId));
        setMode (c.mode);
        // Controls are brought in line after each mode change, so that their tooltips read the new
        // map.
        panel.stabilizeControls();
        EXPECT_EQ (widgets.control (c.controlId).getTooltip(), c.tooltip);
    }
}

bool near (juce::Colour a, juce::Colour b)
{
    // Colours count as the same when each channel differs by less than 40, which allows for
    // blending at the edges.
    return std::abs (a.getRed() - b.getRed()) < 40 && std::abs (a.getGreen() - b.getGreen()) < 40 && std::abs (a.getBlue() - b.getBlue()) < 40;
}

TEST_F (PanelTest, TheSelectionAndTheChangedControlsStandOut)
{
    PanelWidgets::choose (widgets.modeBox(), 4);
    widgets.click (1);
    // Item 10 gives control 1 another note; item 3 of control 87's list moves it off its factory
    // value, and clicking 95 last leaves knob 1 selected.
    PanelWidgets::choose (widgets.messageBox(), 10);  // control 1: another note
    // A function button too: its factory value is not the one its working record now holds.
    widgets.click (87);
    PanelWidgets::choose (widgets.messageBox(), 3);
    widgets.click (95);
    pump (50);

    EXPECT_TRUE (widgets.control (1).isChangedFromFactory());
    EXPECT_FALSE (widgets.control (2).isChangedFromFactory());
    EXPECT_TRUE (widgets.control (87).isChangedFromFactory());
    EXPECT_FALSE (widgets.control (88).isChangedFromFactory());

    const auto snapshot = panel.createComponentSnapshot (panel.getLocalBounds());
    tesk::test::writeArtefact (snapshot, "panel-selection-and-changes.png");

    const auto boundsOf = [this] (int id) { auto& c = widgets.control (id); return panel.getLocalArea (&c, c.getLocalBounds()); };
    // Samples the point 6 pixels in from a control's right edge and 5 down from its top, where the
    // changed marker is expected.
    const auto corner = [&] (int id) { const auto b = boundsOf (id); return snapshot.getPixelAt (b.getRight() - 6, b.getY() + 5); };

    // The changed control's marker, in a colour of its own, and none on its unchanged neighbour.
    const auto changed = EditorPalette::light().changed;
    EXPECT_TRUE (near (corner (1), changed)) << corner (1).toDisplayString (true);
    EXPECT_FALSE (near (corner (2), changed));
    // The changed colour must differ from the selection accent 0xffffc400, so the two marks cannot
    // be confused.
    EXPECT_FALSE (near (changed, juce::Colour (0xffffc400)));

    // The selected knob: its accent outline, on the left edge halfway down.
    const auto knob = boundsOf (95);
    // One pixel inside the selected knob's left edge, at mid-height, must be the accent; the same
    // spot on knob 2 must not be.
    const auto edge = snapshot.getPixelAt (knob.getX() + 1, knob.getCentreY());
    EXPECT_TRUE (near (edge, juce::Colour (0xffffc400))) << edge.toDisplayString (true);
    EXPECT_FALSE (near (snapshot.getPixelAt (boundsOf (96).getX() + 1, boundsOf (96).getCentreY()), juce::Colour (0xffffc400)));
}

TEST_F (PanelTest, TouchingAControlOnTheSurfaceSelectsAndFlashesItUnlessFollowingIsOff)
{
    auto* product = &this->product();
    pump (50);
    // The connection is updated after pumping, and must be listening before any touch is
    // simulated.
    panel.getSurfaceConnection().update();
    ASSERT_TRUE (panel.getSurfaceConnection().isListening());

    const auto touch = [&] (const char* command)
    {
        product->perform (command);
        pump (30);
        auto* selected = panel.findSelectedControl();
        // Gives the id of the selected control, or 0 when nothing is selected.
        return selected != nullptr ? selected->getControlId() : 0;
    };

    // Play, as the surface holds it at power-on: selected, the choosers as after a click, and lit.
    EXPECT_EQ (touch ("press 87"), 87);
    // The message chooser shows Play's value 94 with its note and function, as a click would.
    EXPECT_EQ (widgets.messageBox().getText(), juce::String ("94) A#(6)  Play"));
    EXPECT_TRUE ((bool) widgets.control (87).getProperties()["flash"]);
    // The flash property set by the touch must be cleared after 450 ms of pumping.
    pump (450);
    EXPECT_FALSE ((bool) widgets.control (87).getProperties()["flash"]);

    // A fader moved, then the same with following off: the selection stays.
    EXPECT_EQ (touch ("move 106 300"), 106);
    // Turns following off through its toggle; after that, a touch on 87 leaves 106 selected.
    dynamic_cast<juce::Button&> (widgets.find<juce::Component> ("followToggle")).triggerClick();
    pump();
    EXPECT_EQ (touch ("press 87"), 106);
}

// An editor left alone must not wake: each kind of work starts a timer of the editor's own, and
// the timer stops when the work is done.
TEST_F (PanelTest, EveryTimerOfTheEditorStopsWhenItsWorkIsDone)
{
    pump (50);
    panel.getSurfaceConnection().update();
    ASSERT_TRUE (panel.getSurfaceConnection().isListening());
    EXPECT_FALSE (panel.hasTimersRunning()) << "at start";

    const auto pumpWhileRunning = [this] (int boundMs)
    {
        // Pumps in 10 ms steps until no timer runs or the bound passes, so a timer that never
        // stops fails the check instead of hanging the test.
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) boundMs;
        while (panel.hasTimersRunning() && juce::Time::getMillisecondCounter() < end)
            pump (10);
    };

    // The write itself is switched off before it is due, so that no settings file of the user's
    // is touched: the timer still runs its course.
    const struct { const char* what; std::function<void()> start; std::function<void()> beforeRest; } work[] = {
        { "a control touched on the surface", [&] { product().perform ("press 87"); pump (30); }, {} },
        { "the pointer moved over the panel", [&] { panel.getTooltipHost().pointerActive(); }, {} },
        { "an edit waiting to be saved",
          [&]
          {
              // Saving is switched on and then a User Defined node is edited, which starts the
              // save timer.
              core().setSavesSettingsOnExit (true);
              setMode (CtMode::userDefined);
              core().getCurrentMap().getControlById (5).setProperty ("value", 64, nullptr);
          },
          [&] { core().setSavesSettingsOnExit (false); } },
    };

    for (const auto& w : work)
    {
        SCOPED_TRACE (w.what);
        w.start();
        // Each kind of work must start at least one timer.
        EXPECT_TRUE (panel.hasTimersRunning());

        if (w.beforeRest)
            w.beforeRest();

        // The longest rest any of them waits for (a second without a tip), with room for a busy machine.
        pumpWhileRunning (TooltipHost::restWithoutTipMs + 4000);
        EXPECT_FALSE (panel.hasTimersRunning());
    }
}
}
