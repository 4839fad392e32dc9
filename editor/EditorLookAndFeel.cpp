#include "editor/EditorLookAndFeel.h"

#include "editor/Buttons.h"

const juce::Identifier EditorLookAndFeel::roundProperty { "round" };
const juce::Identifier EditorLookAndFeel::flashProperty { "flash" };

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
    // A caption that does not fit at the usual size gets a smaller font rather than an ellipsis.
    auto font = juce::Font (isSmallButton (button) ? 11.0f : 13.0f);
    const auto room = (float) button.getWidth() - (isSmallButton (button) ? 4.0f : 6.0f);

    if (! isSmallButton (button))
        while (font.getHeight() > 9.0f && font.getStringWidthFloat (button.getButtonText()) * 0.85f > room)
            font.setHeight (font.getHeight() - 0.5f);

    return font;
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
    auto area = button.getLocalBounds().reduced (small ? 2 : 3, 1);

    // A fader's caption sits on its cap.
    if (auto* control = dynamic_cast<MappableButton*> (&button))
        if (const int kind = control->getType(); kind == CtKind::fader || kind == CtKind::masterFader)
            area = area.withSizeKeepingCentre (area.getWidth(), 18).withY (button.getHeight() * 3 / 5 - 9);

    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, small ? 2 : 1, 0.85f);
}

namespace
{
    void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour face, juce::Colour outline)
    {
        const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
        const auto circle = bounds.withSizeKeepingCentre (side, side);

        g.setColour (face);
        g.fillEllipse (circle);
        g.setColour (outline);
        g.drawEllipse (circle, 1.0f);

        // The pointer, at twelve o'clock.
        g.setColour (face.contrasting (0.8f));
        g.drawLine (circle.getCentreX(), circle.getY() + 2.0f, circle.getCentreX(), circle.getCentreY(), 2.0f);
    }

    void drawFader (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour face, juce::Colour outline)
    {
        // The slot, and a cap three fifths down it.
        const auto track = bounds.withSizeKeepingCentre (4.0f, bounds.getHeight() - 4.0f);
        g.setColour (juce::Colour (0xff333333));
        g.fillRoundedRectangle (track, 2.0f);

        const auto cap = juce::Rectangle<float> (bounds.getWidth() - 4.0f, 18.0f)
                             .withCentre ({ bounds.getCentreX(), bounds.getY() + bounds.getHeight() * 0.6f });
        g.setColour (face);
        g.fillRoundedRectangle (cap, 3.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (cap, 3.0f, 1.0f);
        g.setColour (face.brighter (0.4f));
        g.drawHorizontalLine ((int) cap.getCentreY(), cap.getX() + 3.0f, cap.getRight() - 3.0f);
    }

    void drawKey (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour face, juce::Colour outline)
    {
        g.setColour (face);
        g.fillRoundedRectangle (bounds, 4.0f);

        // A key's bevel: light above, dark below.
        g.setColour (face.brighter (0.35f));
        g.drawHorizontalLine ((int) bounds.getY() + 1, bounds.getX() + 3.0f, bounds.getRight() - 3.0f);
        g.setColour (face.darker (0.5f));
        g.drawHorizontalLine ((int) bounds.getBottom() - 2, bounds.getX() + 3.0f, bounds.getRight() - 3.0f);

        g.setColour (outline);
        g.drawRoundedRectangle (bounds, 4.0f, 1.0f);
    }
}

void EditorLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto* control = dynamic_cast<MappableButton*> (&button);
    const bool round = (bool) button.getProperties()[roundProperty];

    if (control == nullptr && ! round)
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
    const auto outline = button.findColour (juce::ComboBox::outlineColourId);
    const int kind = control != nullptr ? (int) control->getType() : -1;

    if (round)
    {
        const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
        const auto circle = bounds.withSizeKeepingCentre (side, side);

        g.setColour (colour);
        g.fillEllipse (circle);

        // A finger dimple, as on a real wheel.
        g.setColour (colour.contrasting (0.15f));
        g.fillEllipse (circle.withSizeKeepingCentre (side * 0.16f, side * 0.16f).translated (side * 0.25f, -side * 0.25f));

        g.setColour (outline);
        g.drawEllipse (circle, 1.0f);
    }
    else if (kind == CtKind::knob)
    {
        drawKnob (g, bounds, colour, outline);
    }
    else if (kind == CtKind::fader || kind == CtKind::masterFader)
    {
        drawFader (g, bounds, colour, outline);
    }
    else
    {
        drawKey (g, bounds, colour, outline);
    }

    if ((bool) button.getProperties()[flashProperty])
    {
        g.setColour (juce::Colour (0xffffc400).withAlpha (0.45f));
        g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 4.0f);
    }

    // The selected control: an outline no other state has.
    if (button.getToggleState())
    {
        g.setColour (juce::Colour (0xffffc400));
        g.drawRoundedRectangle (button.getLocalBounds().toFloat().reduced (1.0f), 4.0f, 2.5f);
    }
}

void EditorLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                      juce::TextLayout& textLayout)
{
    // As the framework's light look draws it, but with the symbol inside the window: its own
    // places it partly above and left of the corner, where the window clips it.
    constexpr float cornerSize = 4.0f;
    constexpr int iconColumn = 80;

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);

    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    int iconSpaceUsed = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        const auto iconRect = juce::Rectangle<float> (48.0f, 48.0f).withPosition (16.0f, 22.0f);
        juce::Path icon;
        juce::juce_wchar character;
        juce::Colour colour;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            character = '!';
            icon.addTriangle (iconRect.getCentreX(), iconRect.getY(), iconRect.getRight(), iconRect.getBottom(),
                              iconRect.getX(), iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
            colour = juce::Colour (0xccff6a00);
        }
        else
        {
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconRect);
            colour = juce::Colour (0xcc00a0b0);
        }

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText ({ iconRect.getHeight() * 0.7f, juce::Font::bold }, juce::String::charToString (character),
                              iconRect.getX(), iconRect.getY() + iconRect.getHeight() * 0.08f, iconRect.getWidth(),
                              iconRect.getHeight(), juce::Justification::centred, 1);
        glyphs.createPath (icon);
        icon.setUsingNonZeroWinding (false);

        g.setColour (colour);
        g.fillPath (icon);
        iconSpaceUsed = iconColumn;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));

    const juce::Rectangle<int> textBounds (bounds.getX() + iconSpaceUsed, 30, bounds.getWidth(),
                                           bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    juce::ignoreUnused (textArea);
    textLayout.draw (g, textBounds.toFloat());
}
