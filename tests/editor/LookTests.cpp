// The editor's look: captions that show whole. (Alert windows need a display: their symbols are
// checked end to end.)

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/EditorLookAndFeel.h"

namespace
{
/** The text a button shows, laid out as its look lays it out: an ellipsis replaces what does not fit. */
juce::String shownCaption (EditorLookAndFeel& look, juce::TextButton& button)
{
    juce::GlyphArrangement glyphs;
    const auto area = button.getLocalBounds().reduced (3, 1);
    glyphs.addFittedText (look.getTextButtonFont (button, button.getHeight()), button.getButtonText(),
                          (float) area.getX(), (float) area.getY(), (float) area.getWidth(), (float) area.getHeight(),
                          juce::Justification::centred, 1, EditorLookAndFeel::captionSqueeze);

    juce::String shown;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        shown << juce::String::charToString (glyphs.getGlyph (i).getCharacter());
    return shown;
}

TEST (EditorLook, CommandAndWizardCaptionsShowWhole)
{
    EditorLookAndFeel look;

    const struct { const char* caption; int width, height; } buttons[] = {
        { "Update Device Name", 90, 20 },  // the wizard's, which the framework's look cut short
        { "Firmware Upgrade", 94, 23 },
        { "Send Data", 94, 23 },
        { "Connect", 94, 23 },
    };

    for (const auto& b : buttons)
    {
        SCOPED_TRACE (b.caption);
        juce::TextButton button (b.caption);
        button.setLookAndFeel (&look);
        button.setSize (b.width, b.height);

        EXPECT_EQ (shownCaption (look, button).removeCharacters (" "), juce::String (b.caption).removeCharacters (" "));
        button.setLookAndFeel (nullptr);
    }
}
}
