#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's look: the framework's light scheme, which matches the panel's light grey, button
    captions sized to fit their buttons, controls drawn like the surface's (knobs round with a
    pointer, faders as a cap on a track, keys with a bevel, the jog wheel marked with the
    component property "round"), the selected control with an accent outline, and alert symbols
    inside their windows. */
class EditorLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    EditorLookAndFeel();

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;

    /** The font of the panel's own hover tips. */
    juce::Font getTipFont() const { return juce::Font (13.0f); }

    static const juce::Identifier roundProperty;

    /** Set on a control for a moment when the surface says it was touched. */
    static const juce::Identifier flashProperty;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorLookAndFeel)
};
