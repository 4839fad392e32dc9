#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's look: the framework's light scheme, which matches the panel's light grey, button
    captions sized to fit the panel's small buttons, and round faces for controls that are round
    on the surface (marked with the component property "round"). */
class EditorLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    EditorLookAndFeel();

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The font of the panel's own hover tips. */
    juce::Font getTipFont() const { return juce::Font (13.0f); }

    static const juce::Identifier roundProperty;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorLookAndFeel)
};
