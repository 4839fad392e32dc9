/*
 * Draws the bar's two halves: the status text on the left and the surface badge on the right.
 * showStatus and showSurface only store what they are given and repaint. paint, mouseUp and
 * getTooltip all measure the badge through getBadgeBounds, so the area drawn, the area that does
 * not count as a text click, and the area whose tooltip is the badge's always agree.
 */
#include "editor/StatusBar.h"

#include "editor/SurfaceStyle.h"

namespace
{
    constexpr float badgeFontSize = EditorPalette::small + 1.0f;
    constexpr int badgePadding = 10;
}

StatusBar::StatusBar()
{
    setComponentID ("statusBar");
}

void StatusBar::showStatus (const juce::String& text, bool isError)
{
    // One line: a text of several lines shows its first, and the tooltip has it all.
    const auto oneLine = text.replace ("\n", "  ");
    // Repaints only when the one-line text or the error flag has changed.
    if (oneLine == status && isError == error)
        return;

    status = oneLine;
    error = isError;
    repaint();
}

void StatusBar::showSurface (const SurfaceState& state)
{
    badge = state.badgeText();
    // The badge's words first, then the longer account.
    badgeTip = badge + "\n" + state.outputLine();
    presence = state.getPresence();
    holdsMap = state.holdsCurrentMap();
    repaint();
}

juce::Rectangle<int> StatusBar::getBadgeBounds() const
{
    const juce::Font f (badgeFontSize, juce::Font::bold);
    // The text's width, the padding on both sides, and 12 px for the dot. For example, text 100 px
    // wide wants 132 px; in a bar 200 px wide the cap of three fifths gives 120 px.
    const int wanted = f.getStringWidth (badge) + 2 * badgePadding + 12;
    const int width = juce::jmin (wanted, getWidth() * 3 / 5);
    // Taken from the right edge, 6 px in from it, and 3 px short of the top and bottom.
    return getLocalBounds().removeFromRight (width + 6).withTrimmedRight (6).reduced (0, 3);
}

void StatusBar::mouseUp (const juce::MouseEvent& e)
{
    // A click inside the badge is not a click on the text.
    if (onTextClicked != nullptr && ! getBadgeBounds().contains (e.getPosition()))
        onTextClicked();
}

juce::String StatusBar::getTooltip()
{
    const auto mouse = getMouseXYRelative();
    return getBadgeBounds().contains (mouse) ? badgeTip : status;
}

void StatusBar::paint (juce::Graphics& g)
{
    const auto palette = SurfaceStyle::paletteOf (*this);

    g.fillAll (palette.bar);
    g.setColour (palette.groundEdge);
    g.drawHorizontalLine (0, 0.0f, (float) getWidth());

    // The badge: a dot in the state's colour and the state in words.
    const auto badgeArea = getBadgeBounds();
    juce::Colour tone;
    switch (presence)
    {
        // A present surface is shown as good only while it holds the current map, otherwise as a
        // warning.
        case SurfaceState::Presence::present:    tone = holdsMap ? palette.good : palette.warning; break;
        case SurfaceState::Presence::inLoader:   tone = palette.error; break;
        case SurfaceState::Presence::upgrading:  tone = palette.focus; break;
        case SurfaceState::Presence::gone:
        case SurfaceState::Presence::noneChosen: tone = palette.mutedText; break;
    }

    // The pill is a faint wash of the tone, a little stronger on a dark palette.
    g.setColour (tone.withAlpha (palette.dark ? 0.22f : 0.12f));
    g.fillRoundedRectangle (badgeArea.toFloat(), (float) badgeArea.getHeight() / 2.0f);
    g.setColour (tone);
    // The dot is centred 12 px into the badge, and the words start 20 px in, clear of it.
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ (float) badgeArea.getX() + 12.0f, (float) badgeArea.getCentreY() }));
    g.setFont (juce::Font (badgeFontSize, juce::Font::bold));
    g.setColour (palette.dark ? tone.brighter (0.3f) : tone.darker (0.25f));
    g.drawText (badge, badgeArea.withTrimmedLeft (20).withTrimmedRight (badgePadding), juce::Justification::centredLeft, true);

    // What happened, on one line, cut with an ellipsis.
    g.setFont (juce::Font (EditorPalette::body));
    g.setColour (error ? palette.error : palette.text);
    // The status text stops 8 px short of the badge.
    g.drawText (status, getLocalBounds().withRight (badgeArea.getX() - 8).withTrimmedLeft (12), juce::Justification::centredLeft, true);
}
