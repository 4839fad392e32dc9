// The Connect dialog's port list, and the About panel.

#include "tests/editor/EditorTestSupport.h"

#include "editor/AboutComponent.h"
#include "editor/DeviceSelectComponent.h"

using tesk::test::EditorTest;

namespace
{
// Three ports are offered but only two are listed. The through port is left out, so "Kelvo Pro X"
// is item 0 and "Norvik MIDI 2" is item 1.
TEST_F (EditorTest, DeviceSelectListsThePortsAndFollowsTheChoice)
{
    DeviceSelectComponent dialog ({ "Midi Through Port-0", "Kelvo Pro X", "Norvik MIDI 2" });
    auto* box = dynamic_cast<juce::ComboBox*> (dialog.findChildWithID ("deviceBox"));
    ASSERT_NE (box, nullptr);

    EXPECT_EQ (dialog.getWidth(), 300);
    EXPECT_EQ (dialog.getHeight(), 200);
    // The box spans the dialog less an 8 px margin on each side: 300 - 2 × 8 = 284.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (8, 76, 284, 24));
    EXPECT_EQ (dialog.findChildWithID ("connectButton")->getBounds(), juce::Rectangle<int> (90, 160, 100, 30));
    // Cancel starts where Connect ends (90 + 100 = 190), and both end 10 px short of the right
    // edge.
    EXPECT_EQ (dialog.findChildWithID ("cancelButton")->getBounds(), juce::Rectangle<int> (190, 160, 100, 30));

    EXPECT_EQ (box->getNumItems(), 2);
    // With nothing picked yet, the first listed port already counts as the choice.
    EXPECT_EQ (dialog.getLastSelectedDevice(), "Kelvo Pro X");

    // A synchronous notification runs the box's listener before the call returns, so the dialog's
    // choice can be read at once without pumping.
    box->setSelectedItemIndex (1, juce::sendNotificationSync);
    EXPECT_EQ (dialog.getLastSelectedDevice(), "Norvik MIDI 2");
    EXPECT_TRUE (dialog.findChildWithID ("connectButton")->isEnabled());
}

TEST_F (EditorTest, DeviceSelectWithoutAcceptablePortsOffersNothingToConnect)
{
    // With the through port as the only one, the list is empty: there is no choice and Connect
    // stays disabled.
    DeviceSelectComponent dialog ({ "Midi Through Port-0" });

    EXPECT_EQ (dialog.getLastSelectedDevice(), "");
    EXPECT_FALSE (dialog.findChildWithID ("connectButton")->isEnabled());
}

TEST_F (EditorTest, TheConnectListFollowsTheSurfaceUnpluggedAndPluggedIn)
{
    auto* product = &this->product();
    DeviceSelectComponent dialog (core().getPorts(), core().getCurrentOutputDevice());
    auto& box = *dynamic_cast<juce::ComboBox*> (dialog.findChildWithID ("deviceBox"));
    auto& connect = *dialog.findChildWithID ("connectButton");

    // Port changes reach the dialog as messages, so each read first runs the loop for 50 ms. An
    // empty box reads as an empty string.
    const auto listed = [&] { pump (50); return box.getNumItems() == 0 ? juce::String() : box.getText(); };
    ASSERT_EQ (listed(), "Kelvo Pro X");

    // The same dialog follows both the unplug and the replug without being built again.
    product->perform ("unplug");
    EXPECT_EQ (listed(), "");
    EXPECT_FALSE (connect.isEnabled());

    product->perform ("plug");
    EXPECT_EQ (listed(), "Kelvo Pro X");
    EXPECT_TRUE (connect.isEnabled());
}

TEST_F (EditorTest, AboutPanelShowsNameVersionAndFitsItsTexts)
{
    AboutComponent about;
    EXPECT_EQ (about.getWidth(), 500);
    EXPECT_EQ (about.getHeight(), 278);

    juce::StringArray texts;
    // Only direct children are walked, so a label nested deeper is not checked.
    for (auto* child : about.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            texts.add (label->getText());

            // Nothing clipped: the text fits its label's width at its font.
            const auto border = label->getBorderSize();
            // The failing label's text is streamed with the failure, so the report names the
            // label.
            EXPECT_LE (label->getFont().getStringWidthFloat (label->getText()),
                       (float) (label->getWidth() - border.getLeftAndRight()))
                << label->getText();
        }
    }

    EXPECT_TRUE (texts.contains ("v2.30  Build 2A"));
    EXPECT_TRUE (texts.contains ("KelvoPro X/XS Tesk"));

    // The snapshot is only written out for people to look at; nothing checks it.
    tesk::test::writeArtefact (about.createComponentSnapshot (about.getLocalBounds()), "about.png");
}
} // namespace
