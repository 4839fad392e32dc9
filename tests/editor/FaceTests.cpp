// The editor's face: what each key shows in each mode, the inspector's words, lists numbered the
// same for every control, the status bar's badge, the focus ring, the dark look and the zoom,
// with snapshots of the panel kept for people to look at.

#include "tests/editor/EditorTestSupport.h"

#include "editor/ZoomedPanel.h"
#include "model/Assignment.h"
#include "model/ControlDescription.h"

using tesk::test::EditorTest;
using tesk::test::PanelWidgets;

namespace
{
// The separator placed between a face's two parts. It is built from UTF-8 bytes, so it is one
// character whatever the source encoding.
const juce::String dot (juce::CharPointer_UTF8 ("\xc2\xb7"));

juce::String withDot (const char* left, const char* right)
{
    // Joins two parts with a space on each side of the separator, e.g. withDot ("PB", "ch 3")
    // gives "PB", space, separator, space, "ch 3".
    return juce::String (left) + " " + dot + " " + right;
}

// Each test gets a fresh panel on the fixture's own core, and widgets finds the panel's parts by
// component id.
class FaceTest : public EditorTest
{
protected:
    // Declared before widgets, so it is constructed first; widgets holds a reference to it.
    ContentComponent panel { core() };
    PanelWidgets widgets { panel };

    juce::Image snapshot (const juce::String& name, float scale = 1.0f)
    {
        // Queued repaints and async updates run first, so the image shows the latest state. The
        // image is both kept on disk and returned for pixel checks.
        pump();
        auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true, scale);
        tesk::test::writeArtefact (image, name + ".png");
        return image;
    }

    /** The bounds of the pixels of one colour in an area of an image (empty when there are none). */
    static juce::Rectangle<int> pixelsOf (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area, int tolerance = 24)
    {
        juce::Rectangle<int> found;
        bool any = false;
        // The search area is clipped to the image first, so every getPixelAt call stays inside it.
        // Only red, green and blue are compared, each by a strict difference below tolerance;
        // alpha is ignored.
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (std::abs (c.getRed() - colour.getRed()) < tolerance && std::abs (c.getGreen() - colour.getGreen()) < tolerance
                    && std::abs (c.getBlue() - colour.getBlue()) < tolerance)
                {
                    const juce::Rectangle<int> pixel (x, y, 1, 1);
                    // The first match starts the bounds and each later one widens them: matches at
                    // (3, 4) and (6, 9) give x 3, y 4, width 4, height 6.
                    found = any ? found.getUnion (pixel) : pixel;
                    any = true;
                }
            }

        return found;
    }

    // Maps a widget's own bounds into panel coordinates, which match the snapshot's pixels at
    // scale 1.
    juce::Rectangle<int> boundsOnPanel (juce::Component& c) { return panel.getLocalArea (&c, c.getLocalBounds()); }

    // The dynamic_cast to a reference throws std::bad_cast if the panel's look is not an
    // EditorLookAndFeel.
    const EditorPalette& palette() { return dynamic_cast<EditorLookAndFeel&> (panel.getLookAndFeel()).getPalette(); }
};

//==============================================================================
struct FaceCase
{
    // The mode and control to check, followed by the face's two expected lines.
    int mode, controlId;
    juce::String primary, secondary;
};

TEST_F (FaceTest, EachKeySaysWhatItDoesOverWhatItSendsInEveryMode)
{
    // Written from the factory tables: MCP's and Logic's button names by note, the knobs' and
    // faders' roles, note names with their octave, a channel shown only when it is not 1.
    const FaceCase cases[] {
        { CtMode::mackie, 1, "REC.1", "C-1" },
        { CtMode::mackie, 87, "Play", "A#6" },
        { CtMode::mackie, 88, "Record", "B6" },
        { CtMode::mackie, 95, "Pan.1", "CC 16" },
        { CtMode::mackie, 102, "Pan.8", "CC 23" },
        { CtMode::mackie, 103, "Tape Tspt", "CC 60" },
        { CtMode::mackie, 104, "Vol.1", "PB" },
        { CtMode::mackie, 106, "Vol.3", withDot ("PB", "ch 3") },
        { CtMode::mackie, 112, "Vol.M", withDot ("PB", "ch 9") },
        { CtMode::mackie, 33, "Mon1", "G#1" },
        { CtMode::mackie, 113, "User A", "F#7" },
        { CtMode::logic, 41, "Name/ Value", "E3" },
        { CtMode::logic, 87, "Play", "A#6" },
        { CtMode::logic, 95, "Pan.1", "CC 16" },
        { CtMode::logic, 106, "Vol.3", withDot ("PB", "ch 3") },
        { CtMode::proTools, 87, "Play", "HUI 105" },
        { CtMode::proTools, 113, "no function", "" },
        { CtMode::userDefined, 1, "C-1", "" },
        { CtMode::userDefined, 87, "A#6", "" },
        { CtMode::userDefined, 95, "CC 16", "" },
        { CtMode::userDefined, 106, withDot ("PB", "ch 3"), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + CtMode (c.mode).getName() + ", control " + juce::String (c.controlId));
        // setMode changes the core directly, not through the chooser, so stabilizeControls is
        // called for the keys to take the new mode before their faces are read.
        setMode (c.mode);
        panel.stabilizeControls();

        auto& key = widgets.control (c.controlId);
        const auto face = key.getFace();
        // In the fixed modes the function sits over the message. In user-defined mode the message
        // itself becomes the primary line and the secondary is empty.
        EXPECT_EQ (face.primary, c.primary);
        EXPECT_EQ (face.secondary, c.secondary);
    }
}

TEST_F (FaceTest, AnEditShowsTheMessageWithItsChannelFirst)
{
    setMode (CtMode::userDefined);
    panel.stabilizeControls();

    widgets.click (95);
    // Channel 2 is picked by item id 2, so the new message shows with a channel part.
    PanelWidgets::choose (widgets.channelBox(), 2);
    PanelWidgets::choose (widgets.messageBox(), 55);   // the entry that sends 54
    EXPECT_EQ (widgets.control (95).getFace().primary, withDot ("CC 54", "ch 2"));

    widgets.click (1);
    PanelWidgets::choose (widgets.msgTypeBox(), 3);    // 3) Program
    PanelWidgets::choose (widgets.messageBox(), 6);    // program 5
    // Control 1 keeps channel 1, so its face has no channel part.
    EXPECT_EQ (widgets.control (1).getFace().primary, "PC 5");
    EXPECT_TRUE (widgets.control (1).isChangedFromFactory());
    // Control 2 was never edited.
    EXPECT_FALSE (widgets.control (2).isChangedFromFactory());

    // The changed mark has a colour of its own, at the key's corner, and a legend on the ground.
    const auto image = snapshot ("face-changed-keys");
    const auto rec1 = boundsOnPanel (widgets.control (1));
    const auto rec2 = boundsOnPanel (widgets.control (2));
    // Tolerance 12 is tighter than the default 24, so only colours close to the changed colour
    // count. Only the edited key may carry them.
    EXPECT_FALSE (pixelsOf (image, palette().changed, rec1, 12).isEmpty());
    EXPECT_TRUE (pixelsOf (image, palette().changed, rec2, 12).isEmpty());
    // The legend is looked for in a fixed panel area rather than on a key.
    EXPECT_FALSE (pixelsOf (image, palette().changed, { 12, 540, 300, 42 }, 12).isEmpty()) << "no legend";
    // With equal colours, the changed mark on a selected key could not be told apart from the
    // selection.
    EXPECT_NE (palette().changed, palette().selection);
}

TEST_F (FaceTest, EveryFunctionKeyHasItsPrintedCaption)
{
    for (int id = 41; id <= 94; ++id)
    {
        // Each id is traced, so a failure names the key.
        SCOPED_TRACE (id);
        EXPECT_TRUE (juce::String (ControlDescription::printedCaption (id)).isNotEmpty());
        // A physical name starting with "Function key" counts as missing.
        EXPECT_FALSE (ControlDescription::physicalName (id).startsWith ("Function key"));
    }
}

//==============================================================================
struct InspectorCase
{
    int mode, controlId;
    // The expected inspector texts are the title, what the control sends, its factory assignment,
    // and the note on whether and how it can be edited.
    const char* title;
    const char* sends;
    const char* factory;
    const char* note;
};

TEST_F (FaceTest, TheInspectorSaysWhatTheControlIsSendsAndWhyItCannotBeEdited)
{
    // Sends texts may hold the separator as UTF-8 bytes, so at the check they are read through
    // CharPointer_UTF8. The other texts are compared as given.
    const InspectorCase cases[] {
        { CtMode::mackie, 87, "Play", "Note A#(6) (94), channel 1 \xc2\xb7 Play", "Factory: Note A#(6) (94), channel 1",
          "MCP is fixed: switch to User Defined (MCP) to edit" },
        { CtMode::logic, 95, "Knob 1", "Control change 16 (Gp Control #1), channel 1 \xc2\xb7 Pan.1",
          "Factory: Control change 16 (Gp Control #1), channel 1", "Logic is fixed: switch to User Defined (MCP) to edit" },
        { CtMode::proTools, 87, "Play", "HUI function Play (105)", "Factory: HUI function Play (105)",
          "HUI is fixed: switch to User Defined (MCP) to edit" },
        { CtMode::userDefined, 75, "Lock", "Note C(-1) (0), channel 1", "Factory: Note C(-1) (0), channel 1",
          "This button's assignment is fixed: the surface needs it, so it cannot be changed." },
        { CtMode::userDefined, 106, "Fader 3", "Pitch bend, channel 3", "Factory: Pitch bend, channel 3",
          "Choose from the lists, or type the value and press Return; Ctrl+Z undoes" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + CtMode (c.mode).getName() + ", control " + juce::String (c.controlId));
        // The mode chooser's item id is the mode plus one. It is picked with a notification, as a
        // user would pick it.
        PanelWidgets::choose (widgets.modeBox(), c.mode + 1);
        // The click selects the control, which the inspector then describes.
        widgets.click (c.controlId);

        auto& inspector = panel.getInspector();
        EXPECT_EQ (inspector.getTitleText(), c.title);
        EXPECT_EQ (inspector.getSendsText(), juce::String (juce::CharPointer_UTF8 (c.sends)));
        EXPECT_EQ (inspector.getFactoryText(), c.factory);
        EXPECT_EQ (inspector.getNoteText(), c.note);
        // Nothing was edited, so no case differs from its factory assignment.
        EXPECT_FALSE (inspector.differsFromFactory());
    }

    // Taken after the last case, so the inspector shows the user-defined fader 106.
    snapshot ("face-inspector-user-defined-fader");
}

TEST_F (FaceTest, AValueCanBeTypedWhereTheControlCanBeEdited)
{
    // Item 4 is mode 3, where control 95's value can be typed.
    PanelWidgets::choose (widgets.modeBox(), 4);
    widgets.click (95);
    auto& inspector = panel.getInspector();

    // An accepted value updates the key, the sends text and the factory difference together.
    EXPECT_TRUE (inspector.applyTypedValue ("54"));
    EXPECT_EQ (widgets.control (95).getIntValue(), 54);
    EXPECT_TRUE (inspector.differsFromFactory());
    EXPECT_TRUE (inspector.getSendsText().startsWith ("Control change 54"));

    // A number no entry sends changes nothing and says so.
    for (const char* typed : { "200", "", "x" })
    {
        SCOPED_TRACE (typed);
        // Each rejected input leaves the value at 54 and puts an explanation in the note.
        EXPECT_FALSE (inspector.applyTypedValue (typed));
        EXPECT_EQ (widgets.control (95).getIntValue(), 54);
        EXPECT_TRUE (inspector.getNoteText().startsWith ("No entry sends")) << inspector.getNoteText();
    }

    // Undo takes the typed value back as one step.
    panel.getDocument().undo();
    // Pumping lets the undone value reach the key; 16 is control 95's factory CC.
    pump();
    EXPECT_EQ (widgets.control (95).getIntValue(), 16);

    // Where the mode is fixed nothing typed is taken.
    PanelWidgets::choose (widgets.modeBox(), 1);
    widgets.click (95);
    EXPECT_FALSE (panel.getInspector().applyTypedValue ("54"));
    EXPECT_EQ (widgets.control (95).getIntValue(), 16);
}

TEST_F (FaceTest, ListsAreNumberedTheSameWayForEveryControl)
{
    // A message type's number is its place in Note, CC, Program, Pitch; a value's is what it sends.
    const std::map<juce::String, int> typeNumbers { { "Note", 1 }, { "CC", 2 }, { "Program", 3 }, { "Pitch", 4 } };

    for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
    {
        PanelWidgets::choose (widgets.modeBox(), mode + 1);

        for (int id : { 1, 33, 46, 87, 95, 103, 104, 112, 113 })
        {
            SCOPED_TRACE ("mode " + CtMode (mode).getName() + ", control " + juce::String (id));
            widgets.click (id);

            auto& types = widgets.msgTypeBox();
            for (int i = 0; i < types.getNumItems(); ++i)
            {
                const auto text = types.getItemText (i);
                // Item text has the form "N) Name". The number before ")" must equal the table's
                // number for the name after ") ", e.g. "2) CC" gives 2.
                EXPECT_EQ (text.upToFirstOccurrenceOf (")", false, false).getIntValue(),
                           typeNumbers.at (text.fromFirstOccurrenceOf (") ", false, false)));
            }

            auto& messages = widgets.messageBox();
            for (int i = 0; i < messages.getNumItems(); ++i)
            {
                const auto text = messages.getItemText (i);
                // Item i's text begins with the value it sends, such as "16) " for 16. ASSERT
                // stops the test at the first bad item.
                ASSERT_TRUE (text.startsWith (juce::String (messages.getValues()[i]) + ") ")) << text;
                ASSERT_TRUE (text.fromFirstOccurrenceOf (") ", false, false).trim().isNotEmpty()) << text;
            }

            // The number in the tooltip is the number in the list.
            if (mode == CtMode::proTools && id == 87)
            {
                EXPECT_TRUE (messages.getText().startsWith ("105) ")) << messages.getText();
            }
        }
    }
}

//==============================================================================
TEST_F (FaceTest, TheBadgeFollowsTheSurfaceAndFailuresShowInRed)
{
    auto& bar = panel.getStatusBar();
    auto& state = core().getSurfaceState();

    // Each check updates the connection and runs queued messages before reading. The badge must
    // match both the expected text and the surface state's own badge text.
    const auto check = [&] (const char* what, const juce::String& expected)
    {
        SCOPED_TRACE (what);
        panel.getSurfaceConnection().update();
        pump();
        EXPECT_EQ (bar.getBadgeText(), expected);
        EXPECT_EQ (bar.getBadgeText(), state.badgeText());
    };

    check ("at start", withDot ("Kelvo Pro X", "not sent"));
    // The map must be sent for the badge to move from "not sent" to "map sent"; showState brings
    // the panel up to date.
    ASSERT_TRUE (panel.getDocument().send().wasOk());
    panel.showState();
    check ("sent", withDot ("Kelvo Pro X", "map sent"));

    product().unplug();
    check ("unplugged", withDot ("Kelvo Pro X", "not connected"));
    product().plugIn();
    // After a replug the badge returns to "map sent", not to "not sent".
    check ("plugged in again", withDot ("Kelvo Pro X", "map sent"));

    state.upgradeStarted();
    // While an upgrade runs, the badge drops the device name.
    check ("being upgraded", "being upgraded");
    state.upgradeEnded();

    EXPECT_FALSE (bar.isShowingError());
    // Opening a file that does not exist is the failure that turns the bar red.
    panel.openMapFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no such map.tesk"));
    pump();
    EXPECT_TRUE (bar.isShowingError());
    EXPECT_TRUE (bar.getStatusText().startsWith ("Could not load")) << bar.getStatusText();

    const auto image = snapshot ("face-status-error");
    const auto barArea = boundsOnPanel (bar);
    // Only the left half of the bar is searched, with a wide tolerance of 40.
    EXPECT_FALSE (pixelsOf (image, palette().error, barArea.withWidth (barArea.getWidth() / 2), 40).isEmpty());

    // The next thing that goes well is told in the usual colour.
    panel.getDocument().switchMode (CtMode::logic);
    panel.showState();
    EXPECT_FALSE (bar.isShowingError());
}

TEST_F (FaceTest, TheFocusRingGoesAroundWhatHasTheKeyboard)
{
    const auto focusColour = palette().focus;

    for (const char* id : { "modeBox", "msgTypeBox", "messageBox", "valueField", "sendButton", "monitorButton" })
    {
        SCOPED_TRACE (id);
        auto& widget = widgets.find<juce::Component> (id);
        panel.showFocusRingOn (&widget);

        const auto image = snapshot (juce::String ("face-focus-") + id);
        const auto ring = pixelsOf (image, focusColour, panel.getLocalBounds(), 16);
        // The ring is expected 3 px outside the widget. Its left edge, bottom and width are
        // compared with 2 or 3 px of slack; the top is not compared.
        const auto expected = boundsOnPanel (widget).expanded (3);
        EXPECT_LE (std::abs (ring.getX() - expected.getX()), 2) << ring.toString();
        EXPECT_LE (std::abs (ring.getBottom() - expected.getBottom()), 2) << ring.toString();
        EXPECT_LE (std::abs (ring.getWidth() - expected.getWidth()), 3) << ring.toString();
    }

    // The picture has the keyboard as a whole: the ring shows its selected control.
    widgets.click (87);
    panel.showFocusRingOn (&widgets.find<juce::Component> ("picture"));
    const auto image = snapshot ("face-focus-picture");
    const auto ring = pixelsOf (image, focusColour, panel.getLocalBounds(), 16);
    // With the picture focused, the ring surrounds only the selected key 87, not the whole
    // picture, so it stays under 70 px wide.
    EXPECT_TRUE (ring.expanded (1).contains (boundsOnPanel (widgets.control (87)))) << ring.toString();
    EXPECT_LT (ring.getWidth(), 70);

    panel.showFocusRingOn (nullptr);
    // With no focus target, no pixel near the focus colour may remain anywhere on the panel.
    EXPECT_TRUE (pixelsOf (snapshot ("face-focus-none"), focusColour, panel.getLocalBounds(), 8).isEmpty());
}

TEST_F (FaceTest, TheDarkLookIsChosenAndKept)
{
    widgets.click (87);
    const auto light = snapshot ("face-light-x");
    panel.setDarkLook (true);
    const auto dark = snapshot ("face-dark-x");

    EXPECT_TRUE (panel.isDarkLook());
    // The choice is kept as the core's "look" preference.
    EXPECT_EQ (core().getPreference ("look", {}), "dark");
    // A pixel near the corner must be bright in the light look and dark in the dark one.
    EXPECT_GT (light.getPixelAt (5, 5).getPerceivedBrightness(), 0.8f);
    EXPECT_LT (dark.getPixelAt (5, 5).getPerceivedBrightness(), 0.2f);

    // A new panel on the same core starts dark.
    ContentComponent next { core() };
    // A second panel on the same core reads the preference and starts dark.
    EXPECT_TRUE (next.isDarkLook());

    panel.willDispXS (true);
    snapshot ("face-dark-xs");
    // Turning the dark look off writes "light" back.
    panel.setDarkLook (false);
    EXPECT_EQ (core().getPreference ("look", {}), "light");
}

TEST_F (FaceTest, TheXsPictureSitsCentredOnAPanelOfItsOwnWidth)
{
    panel.willDispXS (true);
    // The strips span from control 1 to control 8. Their gaps to the panel's edges, each less the
    // ground inset, must agree within 2 px.
    const auto strips = boundsOnPanel (widgets.control (1)).getUnion (boundsOnPanel (widgets.control (8)));
    const int left = strips.getX() - SurfaceLayout::groundInset;
    const int right = panel.getWidth() - SurfaceLayout::groundInset - strips.getRight();
    EXPECT_LE (std::abs (left - right), 2) << left << " " << right;
    EXPECT_LT (panel.getWidth(), 600);
    snapshot ("face-light-xs");
}

TEST_F (FaceTest, NoTextIsSmallerThanTheScaleAllows)
{
    // Every label of the panel, and the look's fonts for buttons of the sizes in use.
    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&c))
        {
            // Every descendant is visited, not just direct children, and each label's font is
            // asked of the panel's look and feel.
            EXPECT_GE (panel.getLookAndFeel().getLabelFont (*label).getHeight(), EditorPalette::small) << label->getText();
        }

        if (auto* button = dynamic_cast<juce::TextButton*> (&c))
        {
            // Each text button is checked at its own height, which is passed to the look's font
            // choice.
            EXPECT_GE (panel.getLookAndFeel().getTextButtonFont (*button, button->getHeight()).getHeight(), EditorPalette::small)
                << button->getButtonText();
        }

        for (auto* child : c.getChildren())
            visit (*child);
    };

    // Every mapped mode is visited, since the controls' texts change with the mode.
    for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
    {
        setMode (mode);
        panel.stabilizeControls();
        visit (panel);
    }
}

//==============================================================================
TEST (ZoomedPanelTest, ZoomsWithinItsLimitsAndTheScreen)
{
    juce::Component panel;
    panel.setSize (1010, 750);
    // Zooms a plain 1010 x 750 component.
    ZoomedPanel zoomed (panel);

    // setZoom returns the zoom it took. A request of 3.0 is held to the upper limit 2.0, and 0.5
    // to the lower limit 0.75; 1010 × 0.75 = 757.5 and 750 × 0.75 = 562.5 round to 758 and 562.
    const struct { float wanted, taken; int width, height; } cases[] {
        { 1.0f, 1.0f, 1010, 750 },
        { 1.25f, 1.25f, 1262, 938 },   // 1262.5 and 937.5, rounded to even
        { 2.0f, 2.0f, 2020, 1500 },
        { 3.0f, 2.0f, 2020, 1500 },
        { 0.5f, 0.75f, 758, 562 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.wanted);
        // Without a display there is no screen to fit: the limits alone hold.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
            GTEST_SKIP() << "a display is attached";
        EXPECT_FLOAT_EQ (zoomed.setZoom (c.wanted), c.taken);
        EXPECT_EQ (zoomed.getWidth(), c.width);
        EXPECT_EQ (zoomed.getHeight(), c.height);
    }

    // The XS switch narrows the panel; the zoomed size follows.
    zoomed.setZoom (2.0f);
    // 548 × 2 = 1096: the zoomed width follows a later change of the panel's size.
    panel.setSize (548, 750);
    EXPECT_EQ (zoomed.getWidth(), 1096);

    // On a 1280 x 1024 screen a 1010 x 750 panel fits up to about 125 %.
    EXPECT_NEAR (ZoomedPanel::largestZoomFitting ({ 1010, 750 }, { 1280, 1024 }), 1.2515f, 0.001f);
    // On 3840 x 2160 height is the tighter ratio (2160 / 750 = 2.88 against 3840 / 1010 ≈ 3.80),
    // and the result again sits below it.
    EXPECT_NEAR (ZoomedPanel::largestZoomFitting ({ 1010, 750 }, { 3840, 2160 }), 2.816f, 0.001f);
}
}
