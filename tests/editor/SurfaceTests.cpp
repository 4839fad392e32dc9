// The surface picture: both sections bound to the current map, at their fixed places.

#include "tests/editor/EditorTestSupport.h"

#include "editor/ControlSection.h"
#include "editor/MixerSection.h"

using tesk::test::EditorTest;

namespace
{
// Controls are found by the ID "control" followed by their number. The helper throws, so a missing
// control fails the test with its number.
MappableButton& buttonOf (juce::Component& section, int controlId)
{
    auto* button = dynamic_cast<MappableButton*> (section.findChildWithID ("control" + juce::String (controlId)));
    if (button == nullptr)
        throw std::runtime_error ("missing control " + std::to_string (controlId));
    return *button;
}

juce::Label& labelOf (juce::Component& section, const juce::String& id)
{
    auto* label = dynamic_cast<juce::Label*> (section.findChildWithID (id));
    if (label == nullptr)
        throw std::runtime_error (("missing label " + id).toStdString());
    return *label;
}

TEST_F (EditorTest, SectionsHoldEveryControlOnceAndShowTheCurrentMap)
{
    MixerSection mixer (core());
    ControlSection controls (core());

    juce::Array<int> ids;
    // Collects the control id of each MappableButton among both sections' direct children.
    for (auto* section : { static_cast<juce::Component*> (&mixer), static_cast<juce::Component*> (&controls) })
        for (auto* child : section->getChildren())
            if (auto* button = dynamic_cast<MappableButton*> (child))
                ids.add (button->getControlId());

    // Once sorted, 114 ids equal to 1 through 114 prove that each control appears exactly once
    // across the two sections, with none missing and none doubled.
    ids.sort();
    ASSERT_EQ (ids.size(), 114);
    for (int i = 0; i < 114; ++i)
        EXPECT_EQ (ids[i], i + 1);

    // In the default mode control 1 shows a note name, leading space included.
    EXPECT_EQ (buttonOf (mixer, 1).getButtonText(), " C(-1)");
    // A label shows what its knob does over what it sends.
    EXPECT_EQ (labelOf (mixer, "knobLabel1").getText(), "Pan.1\nCC 16");
    EXPECT_EQ (buttonOf (mixer, 104).getButtonText(), "PB.1");
    EXPECT_EQ (buttonOf (controls, 112).getButtonText(), "PB.9");
    EXPECT_EQ (labelOf (controls, "jogLabel").getText(), "Tape Tspt\nCC 60");

    // Knobs and push buttons show their text in their labels, never as a caption: the push
    // buttons' functions over their notes 32 to 39.
    const char* const pushNotes[] { "Mon1\nG#1", "Mon2\nA1", "Mon3\nA#1", "Mon4\nB1",
                                    "Mon5\nC2", "Mon6\nC#2", "Mon7\nD2", "Mon8\nD#2" };
    // For n = 1 to 8 this covers the knobs 95 to 102 and the push buttons 33 to 40: their captions
    // are empty, and pushLabel1 to pushLabel8 hold their texts.
    for (int n = 1; n <= 8; ++n)
    {
        EXPECT_EQ (buttonOf (mixer, 94 + n).getButtonText(), "");
        EXPECT_EQ (buttonOf (mixer, 32 + n).getButtonText(), "");
        EXPECT_EQ (labelOf (mixer, "pushLabel" + juce::String (n)).getText(), pushNotes[n - 1]);
    }
    EXPECT_EQ (buttonOf (controls, 103).getButtonText(), "");

    // A rebinding follows the mode: Logic names the notes.
    setMode (CtMode::logic);
    // After setMode both sections are rebound by calling setButtonTypes on each, and the checks
    // read the texts after that.
    mixer.setButtonTypes();
    controls.setButtonTypes();
    EXPECT_EQ (buttonOf (mixer, 1).getButtonText(), "REC.1");
    EXPECT_EQ (buttonOf (controls, 55).getButtonText(), "Track");
}

TEST_F (EditorTest, ControlsSitAtTheirFixedPlacesWhateverTheSectionSize)
{
    MixerSection mixer (core());
    ControlSection controls (core());

    struct Place { juce::Component* section; const char* id; juce::Rectangle<int> bounds; };
    const Place places[] {
        { &mixer, "control1", { 24, 160, 51, 25 } },
        { &mixer, "control16", { 472, 200, 51, 25 } },
        { &mixer, "control95", { 24, 54, 51, 25 } },
        { &mixer, "control40", { 472, 80, 51, 25 } },
        { &mixer, "control111", { 477, 356, 42, 68 } },
        { &mixer, "control113", { 152, 446, 51, 42 } },
        { &mixer, "control114", { 344, 446, 51, 42 } },
        { &mixer, "knobLabel4", { 217, 22, 51, 24 } },
        { &mixer, "pushLabel6", { 343, 112, 51, 24 } },
        { &mixer, "channelLabel2", { 85, 320, 51, 24 } },
        // The pedal labels are placed from their buttons: left of User A, right of User B.
        { &mixer, "userALabel", { 98, 457, 45, 18 } },
        { &mixer, "userBLabel", { 403, 457, 45, 18 } },
        { &controls, "control41", { 136, 16, 51, 25 } },
        { &controls, "control46", { 136, 77, 51, 25 } },
        { &controls, "control89", { 264, 416, 51, 25 } },
        { &controls, "control94", { 136, 496, 51, 25 } },
        { &controls, "control103", { 343, 429, 96, 96 } },
        { &controls, "jogLabel", { 344, 528, 96, 32 } },
        { &controls, "control112", { 2, 400, 42, 68 } },
    };

    // The bounds are checked at two section sizes, one half the other. Equal results at both show
    // that the layout does not scale with the section.
    for (auto size : { juce::Point<int> (600, 400), juce::Point<int> (300, 200) })
    {
        mixer.setSize (size.x, size.y);
        controls.setSize (size.x, size.y);

        for (const auto& place : places)
        {
            SCOPED_TRACE (place.id);
            auto* child = place.section->findChildWithID (place.id);
            // A missing child ends the test here rather than dereferencing null.
            ASSERT_NE (child, nullptr);
            EXPECT_EQ (child->getBounds(), place.bounds);
        }
    }

    EXPECT_EQ (labelOf (mixer, "userALabel").getText(), "USER A");
    EXPECT_EQ (labelOf (mixer, "channelLabel8").getText(), "(8)");
}

TEST_F (EditorTest, AControlMissingFromALoadedMapStaysShownButCannotBeEdited)
{
    // A file may hold fewer than 114 controls; the map then has no node for some ids.
    auto controlsNode = core().getCurrentMap().getState().getChildWithName (Tags::controls);
    // Removes control 7's node from the current map before the section is built, so the section
    // meets the gap when it is constructed.
    controlsNode.removeChild (controlsNode.getChildWithProperty (Tags::id, 7), nullptr);

    MixerSection mixer (core());
    auto& button = buttonOf (mixer, 7);

    // The unbound button keeps its id and text but is disabled, while its neighbour 8 stays
    // enabled.
    EXPECT_FALSE (button.isBound());
    EXPECT_FALSE (button.isEnabled());
    EXPECT_EQ (button.getControlId(), 7);
    EXPECT_EQ (button.getButtonText(), "F#(-1)") << "the text follows its record";
    EXPECT_TRUE (buttonOf (mixer, 8).isEnabled());
}
} // namespace
