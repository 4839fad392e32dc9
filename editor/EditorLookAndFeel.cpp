#include "editor/EditorLookAndFeel.h"

const juce::Identifier EditorLookAndFeel::roundProperty { "round" };

namespace
{
    // The surface's buttons are 51 x 25: two short lines of a small font fit, one long line does not.
    bool isSmallButton (const juce::TextButton& button)
    {
        return button.getWidth() <= 60 && button.getHeight() <= 30;
    }
}

EditorLookAndFeel::EditorLookAndFeel()
    : juce::LookAndFeel_V4 (juce::LookAndFeel_V4::getLightColourScheme())
{
}

juce::Font EditorLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    return juce::Font (isSmallButton (button) ? 11.0f : 13.0f);
}

void EditorLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const bool small = isSmallButton (button);
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // Thin margins and a little horizontal squeeze before the font would shrink: every pixel
    // counts on the 51-pixel surface buttons and the 94-pixel command buttons.
    const auto area = button.getLocalBounds().reduced (small ? 2 : 3, 1);
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, small ? 2 : 1, 0.85f);
}

void EditorLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (! (bool) button.getProperties()[roundProperty])
    {
        juce::LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour,
                                                    shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    auto colour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                                  .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        colour = colour.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    const auto bounds = button.getLocalBounds().toFloat().reduced (1.0f);
    const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto circle = bounds.withSizeKeepingCentre (side, side);

    g.setColour (colour);
    g.fillEllipse (circle);

    // A finger dimple, as on a real wheel.
    g.setColour (colour.contrasting (0.15f));
    g.fillEllipse (circle.withSizeKeepingCentre (side * 0.16f, side * 0.16f).translated (side * 0.25f, -side * 0.25f));

    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawEllipse (circle, 1.0f);
}
