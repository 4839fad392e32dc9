/*
 * Gives the editor one palette-driven look: setDark picks a palette and applyColours copies it
 * into the framework's colour scheme and colour ids, which the draw methods then read back either
 * directly or through findColour. Button drawing splits on whether the button is a MappableButton
 * and on the round, push and flash component properties: these pick the surface shape, the overlay
 * and the caption layout. Each popup menu window gets the single ListTypeAhead listener this look
 * owns. Alerts are built as EditorAlertWindow, enlarged, and then painted by drawAlertBox with the
 * symbol inside the window.
 */
#include "editor/EditorLookAndFeel.h"

#include "editor/Buttons.h"
#include "editor/EditorAlertWindow.h"

// Read back as a var cast to bool, so a button without the property reads as false and is drawn by
// the other rules.
const juce::Identifier EditorLookAndFeel::roundProperty { "round" };
const juce::Identifier EditorLookAndFeel::pushProperty { "push" };
const juce::Identifier EditorLookAndFeel::flashProperty { "flash" };

namespace
{
    // The surface's buttons are 51 x 25: two short lines of a small font fit, one long line does not.
    bool isSmallButton (const juce::TextButton& button)
    {
        // A 51 x 25 surface key counts as small; a 61-wide button does not and gets wider margins
        // and a single caption line.
        return button.getWidth() <= 60 && button.getHeight() <= 30;
    }

    // The one place fonts are made, so every size below comes from EditorPalette's scale.
    juce::Font font (float height, bool bold = false)
    {
        return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
    }
}

//==============================================================================
/** Typing in an open list moves its highlight to the first entry, after the highlighted one,
    whose text (or the text after its "n) " number) starts with what was typed in the last second. */
class EditorLookAndFeel::ListTypeAhead final : public juce::KeyListener
{
public:
    // Returns false for control characters, space and Command or Alt chords, so the menu still
    // handles Return, arrows and shortcuts itself. Any other printable key is consumed even when
    // nothing matches.
    bool keyPressed (const juce::KeyPress& key, juce::Component* window) override
    {
        const auto c = key.getTextCharacter();
        if (c < ' ' || key.getModifiers().isCommandDown() || key.getModifiers().isAltDown() || c == ' ')
            return false;

        const auto now = juce::Time::getMillisecondCounter();
        // The buffer restarts only when more than a second has passed since the previous key, not
        // since the first: "p" at 0 ms and "l" at 900 ms give "pl", and a further "a" at 1800 ms
        // gives "pla".
        typed = (now - lastKeyMs > 1000 ? juce::String() : typed) + juce::String::charToString (c);
        lastKeyMs = now;

        // Gathered afresh on each key, in child order and depth first, so entries in nested
        // components are found too.
        std::vector<juce::AccessibilityHandler*> items;
        collectItems (*window, items);

        const int count = (int) items.size();
        // The last entry reported as focused or selected; -1 when none is, so a one-letter search
        // then starts at entry 0.
        int highlighted = -1;
        for (int i = 0; i < count; ++i)
            if (items[(size_t) i]->getCurrentState().isFocused() || items[(size_t) i]->getCurrentState().isSelected())
                highlighted = i;

        // A new first letter looks on from the next entry, so that pressing it again steps through.
        const int start = typed.length() == 1 ? highlighted + 1 : juce::jmax (0, highlighted);

        // The index wraps with modulo. With 5 entries, entry 3 highlighted and one letter typed,
        // the search visits 4, 0, 1, 2, 3. With no entries the loop never runs, so there is no
        // division by zero.
        for (int n = 0; n < count; ++n)
        {
            auto* item = items[(size_t) ((start + n) % count)];
            if (matches (item->getTitle(), typed))
            {
                // Only an entry that offers the focus action is moved to; a match without it still
                // ends the search and consumes the key.
                if (auto* focus = item->getActions().contains (juce::AccessibilityActionType::focus) ? item : nullptr)
                    focus->getActions().invoke (juce::AccessibilityActionType::focus);
                return true;
            }
        }

        return true;
    }

private:
    // Case is ignored. For "12) Play", the prefix "pl" fails the first test and then matches
    // "Play". The text after the first ")" is used, wherever that bracket stands in the title.
    static bool matches (const juce::String& title, const juce::String& prefix)
    {
        if (title.startsWithIgnoreCase (prefix))
            return true;

        // "12) Play": after the number as well.
        const auto afterNumber = title.fromFirstOccurrenceOf (")", false, false).trimStart();
        return title.containsChar (')') && afterNumber.startsWithIgnoreCase (prefix);
    }

    // Recurses into every child, including non-menu ones, because menu items may sit inside other
    // components.
    static void collectItems (juce::Component& parent, std::vector<juce::AccessibilityHandler*>& items)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* handler = child->getAccessibilityHandler();
                handler != nullptr && handler->getRole() == juce::AccessibilityRole::menuItem)
                items.push_back (handler);

            collectItems (*child, items);
        }
    }

    // Shared by every menu this look opens, because a single listener object serves them all.
    juce::String typed;
    juce::uint32 lastKeyMs = 0;
};

//==============================================================================
EditorLookAndFeel::EditorLookAndFeel (bool dark)
    : typeAhead (std::make_unique<ListTypeAhead>())
{
    // Called here so that the colours are set before anything is painted with this look.
    setDark (dark);
}

// Defined here, where ListTypeAhead is complete, because unique_ptr needs the full type at the
// point it is destroyed.
EditorLookAndFeel::~EditorLookAndFeel() = default;

void EditorLookAndFeel::setDark (bool dark)
{
    // Replaces the whole palette, so the draw methods that read palette directly follow the switch
    // at their next paint.
    palette = dark ? EditorPalette::darkScheme() : EditorPalette::light();
    applyColours();
}

void EditorLookAndFeel::applyColours()
{
    const auto& p = palette;
    using C = juce::LookAndFeel_V4::ColourScheme;

    // setColourScheme resets the framework's colour ids from the scheme, so it has to come first;
    // the setColour calls after it override particular ids. Selection fill is stronger in the dark
    // style (45%) than in the light one (22%).
    setColourScheme (C (p.window, p.window, p.field, p.fieldOutline, p.text, p.field, p.text,
                        p.focus.withAlpha (p.dark ? 0.45f : 0.22f), p.text));

    setColour (juce::ResizableWindow::backgroundColourId, p.window);
    setColour (juce::DocumentWindow::textColourId, p.text);
    setColour (juce::TextButton::buttonColourId, p.field);
    setColour (juce::TextButton::buttonOnColourId, p.focus);
    setColour (juce::TextButton::textColourOffId, p.text);
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    setColour (juce::ComboBox::backgroundColourId, p.field);
    setColour (juce::ComboBox::outlineColourId, p.fieldOutline);
    setColour (juce::ComboBox::textColourId, p.text);
    setColour (juce::ComboBox::arrowColourId, p.mutedText);
    setColour (juce::ComboBox::focusedOutlineColourId, p.focus);
    setColour (juce::Label::textColourId, p.text);
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::backgroundColourId, p.field);
    setColour (juce::TextEditor::textColourId, p.text);
    setColour (juce::TextEditor::outlineColourId, p.fieldOutline);
    setColour (juce::TextEditor::focusedOutlineColourId, p.focus);
    setColour (juce::TextEditor::highlightColourId, p.focus.withAlpha (0.3f));
    setColour (juce::CaretComponent::caretColourId, p.text);
    setColour (juce::ToggleButton::textColourId, p.text);
    setColour (juce::ToggleButton::tickColourId, p.text);
    setColour (juce::ToggleButton::tickDisabledColourId, p.mutedText);
    setColour (juce::PopupMenu::backgroundColourId, p.field);
    setColour (juce::PopupMenu::textColourId, p.text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, p.focus);
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour (juce::AlertWindow::backgroundColourId, p.window);
    setColour (juce::AlertWindow::textColourId, p.text);
    setColour (juce::AlertWindow::outlineColourId, p.groundEdge);
    // Tooltips keep white text in both styles, so their background is a fixed colour for each
    // style rather than a palette entry.
    setColour (juce::TooltipWindow::backgroundColourId, p.dark ? juce::Colour (0xff3b3f46) : juce::Colour (0xff2b2f36));
    setColour (juce::TooltipWindow::textColourId, juce::Colours::white);
    setColour (juce::TooltipWindow::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::ListBox::backgroundColourId, p.field);
    setColour (juce::ListBox::textColourId, p.text);
    setColour (juce::ListBox::outlineColourId, p.fieldOutline);
    setColour (juce::TableHeaderComponent::backgroundColourId, p.bar);
    setColour (juce::TableHeaderComponent::textColourId, p.text);
    setColour (juce::TableHeaderComponent::outlineColourId, p.fieldOutline);
    setColour (juce::ScrollBar::thumbColourId, p.mutedText.withAlpha (0.6f));
    setColour (juce::ProgressBar::foregroundColourId, p.focus);
    setColour (juce::ProgressBar::backgroundColourId, p.ground);
    setColour (juce::HyperlinkButton::textColourId, p.focus);
}

//==============================================================================
juce::Font EditorLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    // A caption that does not fit at the usual size gets a smaller font, never below the scale's
    // smallest; the rest is squeezed a little.
    const bool small = isSmallButton (button);
    // A small button starts one step above the smallest size. The loop trims 0.5 at a time while
    // the caption, squeezed to 78%, is still wider than the room. For a 51-wide key the room is
    // 47, so a caption measuring 70 (70 × 0.78 = 54.6) shrinks.
    auto f = font (small ? EditorPalette::small + 1.0f : EditorPalette::body);
    const auto room = (float) button.getWidth() - (small ? 4.0f : 6.0f);

    while (f.getHeight() > EditorPalette::small && f.getStringWidthFloat (button.getButtonText()) * captionSqueeze > room)
        f.setHeight (f.getHeight() - 0.5f);

    return f;
}

// A MappableButton without its own label draws its face (function over message); every other
// TextButton draws its caption. Disabled text is drawn at 45% alpha.
void EditorLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const bool small = isSmallButton (button);
    const float alpha = button.isEnabled() ? 1.0f : 0.45f;
    auto* control = dynamic_cast<MappableButton*> (&button);

    if (control != nullptr && ! control->hasLabel())
    {
        // What the key does over what it sends.
        const auto face = control->getFace();
        const int kind = control->getType();
        auto area = button.getLocalBounds().reduced (2, 1);

        const auto ink = palette.keyText.withMultipliedAlpha (alpha);

        // A fader's function sits on its cap; what it sends under the slot's end, on the ground.
        if (kind == CtKind::fader || kind == CtKind::masterFader)
        {
            // An 18-high band centred at three fifths of the height, matching drawFader's cap: at
            // height 100 the text band runs 51 to 69 and the drawn cap is centred at 59.8.
            const auto cap = juce::Rectangle<int> (area.getX(), button.getHeight() * 3 / 5 - 9, area.getWidth(), 18);
            g.setColour (ink);
            g.setFont (font (EditorPalette::small));
            g.drawFittedText (face.primary, cap, juce::Justification::centred, 1, 0.7f);

            if (face.secondary.isNotEmpty())
            {
                // A 13-pixel strip across the bottom, filled with the ground colour so the muted
                // text stays readable over the slot, which runs almost the full height.
                const auto below = juce::Rectangle<int> (0, button.getHeight() - 13, button.getWidth(), 13);
                g.setColour (palette.ground);
                g.fillRoundedRectangle (below.toFloat(), 3.0f);
                g.setColour (palette.mutedText.withMultipliedAlpha (alpha));
                g.drawFittedText (face.secondary, below, juce::Justification::centred, 1, 0.6f);
            }
            return;
        }

        // With nothing sent to show, the function may wrap onto two lines in the full area.
        if (face.secondary.isEmpty())
        {
            g.setColour (ink);
            g.setFont (font (EditorPalette::small + 1.0f));
            g.drawFittedText (face.primary, area, juce::Justification::centred, 2, 0.8f);
            return;
        }

        // The upper half plus one line holds the function, bottom-aligned; the secondary sits
        // under it, top-aligned, so the two meet near the middle. In a 23-high area the function
        // gets 12 rows, moved down by 1, and the message gets the remaining 11.
        const int firstHeight = area.getHeight() / 2 + 1;
        g.setColour (ink);
        g.setFont (font (EditorPalette::small + 1.0f));
        g.drawFittedText (face.primary, area.removeFromTop (firstHeight).translated (0, 1), juce::Justification::centredBottom, 1, 0.75f);
        g.setColour (palette.mutedText.withMultipliedAlpha (alpha));
        g.setFont (font (EditorPalette::small));
        g.drawFittedText (face.secondary, area, juce::Justification::centredTop, 1, 0.75f);
        return;
    }

    // Starts from the already shrunk font; drawFittedText may then squeeze to captionSqueeze and,
    // on small buttons, wrap to two lines.
    g.setFont (getTextButtonFont (button, button.getHeight()));
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                             : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (alpha));

    // Thin margins and a little horizontal squeeze before the font would shrink.
    g.drawFittedText (button.getButtonText(), button.getLocalBounds().reduced (small ? 2 : 3, 1),
                      juce::Justification::centred, small ? 2 : 1, captionSqueeze);
}

namespace
{
    // The outline is drawn as a fill 0.5 outside the circle and the face as a fill 0.5 inside it,
    // leaving a one-pixel ring. The pointer is 2 wide and runs from 2 below the top to the centre.
    void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour face, juce::Colour outline)
    {
        const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
        const auto circle = bounds.withSizeKeepingCentre (side, side);

        g.setColour (outline);
        g.fillEllipse (circle.expanded (0.5f));
        g.setColour (face);
        g.fillEllipse (circle.reduced (0.5f));

        // The pointer, at twelve o'clock.
        g.setColour (outline);
        g.fillRect (juce::Rectangle<float> (circle.getCentreX() - 1.0f, circle.getY() + 2.0f, 2.0f, circle.getHeight() / 2.0f - 2.0f));
    }

    // The arrow is drawn to the right of the ring, 4 past its edge and 7 wide, with a short stem
    // above its tip. The ring is 2 smaller than the bounds so the picture keeps clear of the key's
    // edge.
    void drawPush (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour face, juce::Colour outline)
    {
        // Pressing the knob: a ring the knob's size with the press at its middle, and an arrow down.
        const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight()) - 2.0f;
        const auto circle = bounds.withSizeKeepingCentre (side, side);

        g.setColour (outline);
        g.fillEllipse (circle.expanded (0.5f));
        g.setColour (face);
        g.fillEllipse (circle.reduced (0.5f));
        g.setColour (outline);
        g.fillEllipse (circle.withSizeKeepingCentre (side * 0.34f, side * 0.34f));

        juce::Path arrow;
        const float x = circle.getRight() + 4.0f, y = circle.getCentreY();
        arrow.addTriangle (x, y - 3.0f, x + 7.0f, y - 3.0f, x + 3.5f, y + 3.0f);
        g.fillPath (arrow);
        g.drawVerticalLine ((int) (x + 3.5f), y - 8.0f, y - 3.0f);
    }

    // The slot is 4 wide and 4 shorter than the bounds; the cap is 18 high and 4 narrower than the
    // bounds.
    void drawFader (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour face, juce::Colour outline,
                    juce::Colour slot)
    {
        // The slot, and a cap three fifths down it.
        const auto track = bounds.withSizeKeepingCentre (4.0f, bounds.getHeight() - 4.0f);
        g.setColour (slot);
        g.fillRoundedRectangle (track, 2.0f);

        const auto cap = juce::Rectangle<float> (bounds.getWidth() - 4.0f, 18.0f)
                             .withCentre ({ bounds.getCentreX(), bounds.getY() + bounds.getHeight() * 0.6f });
        g.setColour (outline);
        g.fillRoundedRectangle (cap.expanded (0.5f), 3.5f);
        g.setColour (face);
        g.fillRoundedRectangle (cap.reduced (0.5f), 2.5f);
    }

    void drawKey (juce::Graphics& g, juce::Rectangle<float> bounds, juce::Colour face, juce::Colour outline)
    {
        // The outline as a fill under the face: a fill costs far less than a stroke, and the
        // picture has over a hundred keys to draw at up to twice the size.
        g.setColour (outline);
        // The outer radius is 3.5 and the inner 2.5, so the ring keeps about one pixel even at the
        // corners.
        g.fillRoundedRectangle (bounds.expanded (0.5f), 3.5f);
        g.setColour (face);
        g.fillRoundedRectangle (bounds.reduced (0.5f), 2.5f);
    }
}

// Anything that is neither a MappableButton nor round is drawn as a flat command button.
// Everything else takes a surface shape in this order of precedence: round, push, knob, fader,
// key. The flash and selection marks are painted after the shape so they lie on top of it.
void EditorLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                              bool highlighted, bool down)
{
    auto* control = dynamic_cast<MappableButton*> (&button);
    const bool round = (bool) button.getProperties()[roundProperty];
    const auto bounds = button.getLocalBounds().toFloat().reduced (1.0f);

    if (control == nullptr && ! round)
    {
        // Command and dialog buttons: flat, a thin outline, a colour of their own when marked.
        auto fill = backgroundColour;
        if (down || highlighted)
            fill = fill.contrasting (down ? 0.12f : 0.05f);

        g.setColour (fill.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
        g.fillRoundedRectangle (bounds, 4.0f);
        g.setColour (palette.fieldOutline);
        g.drawRoundedRectangle (bounds, 4.0f, 1.0f);
        return;
    }

    auto face = palette.keyFace.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    if (down || highlighted)
        face = face.overlaidWith (palette.focus.withAlpha (down ? 0.25f : 0.12f));

    const auto outline = palette.keyOutline.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    // A round button that is not a MappableButton gets -1, which matches no control type.
    const int kind = control != nullptr ? (int) control->getType() : -1;

    if (round)
    {
        const auto side = juce::jmin (bounds.getWidth(), bounds.getHeight());
        const auto circle = bounds.withSizeKeepingCentre (side, side);

        g.setColour (outline);
        g.fillEllipse (circle.expanded (0.5f));
        g.setColour (face);
        g.fillEllipse (circle.reduced (0.5f));

        // A finger dimple, as on a real wheel.
        g.setColour (outline.withAlpha (0.35f));
        // The dimple is 16% of the wheel's width and sits a quarter of the width right of and
        // above the centre: for an 80-wide wheel, 12.8 across, 20 right and 20 up.
        g.fillEllipse (circle.withSizeKeepingCentre (side * 0.16f, side * 0.16f).translated (side * 0.25f, -side * 0.25f));
    }
    else if ((bool) button.getProperties()[pushProperty])
    {
        drawPush (g, bounds, face, outline);
    }
    else if (kind == CtKind::knob)
    {
        drawKnob (g, bounds, face, outline);
    }
    else if (kind == CtKind::fader || kind == CtKind::masterFader)
    {
        drawFader (g, bounds, face, outline, palette.mutedText);
    }
    else
    {
        drawKey (g, bounds, face, outline);
    }

    if ((bool) button.getProperties()[flashProperty])
    {
        // Covers the full bounds at 45% alpha, over the shape and under the selection outline.
        g.setColour (palette.flash.withAlpha (0.45f));
        g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 4.0f);
    }

    // The selected control: an outline no other state has.
    if (button.getToggleState())
    {
        // At 2.5 pixels, thicker than any other outline, and drawn last so no other mark covers
        // it.
        g.setColour (palette.selection);
        g.drawRoundedRectangle (button.getLocalBounds().toFloat().reduced (1.0f), 4.0f, 2.5f);
    }
}

//==============================================================================
void EditorLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Inset by half a pixel so the one-pixel outline falls on whole pixels.
    const auto bounds = juce::Rectangle<int> (0, 0, width, height).toFloat().reduced (0.5f);
    const float alpha = box.isEnabled() ? 1.0f : 0.55f;

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId).withMultipliedAlpha (alpha));
    g.fillRoundedRectangle (bounds, 4.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRoundedRectangle (bounds, 4.0f, 1.0f);

    // A chevron, not a filled arrow.
    const auto arrowZone = juce::Rectangle<float> ((float) width - 22.0f, 0.0f, 16.0f, (float) height);
    // An open V 8 wide and 4 tall, centred 14 from the right edge.
    juce::Path chevron;
    chevron.startNewSubPath (arrowZone.getCentreX() - 4.0f, arrowZone.getCentreY() - 2.0f);
    chevron.lineTo (arrowZone.getCentreX(), arrowZone.getCentreY() + 2.0f);
    chevron.lineTo (arrowZone.getCentreX() + 4.0f, arrowZone.getCentreY() - 2.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withMultipliedAlpha (alpha));
    g.strokePath (chevron, juce::PathStrokeType (1.6f));
}

// Fixed sizes, whatever the component's own font is.
juce::Font EditorLookAndFeel::getComboBoxFont (juce::ComboBox&) { return font (EditorPalette::body); }
juce::Font EditorLookAndFeel::getPopupMenuFont() { return font (EditorPalette::body); }
juce::Font EditorLookAndFeel::getAlertWindowTitleFont() { return font (EditorPalette::title, true); }
juce::Font EditorLookAndFeel::getAlertWindowMessageFont() { return font (EditorPalette::body); }
juce::Font EditorLookAndFeel::getAlertWindowFont() { return font (EditorPalette::body); }

juce::Font EditorLookAndFeel::getLabelFont (juce::Label& label)
{
    // Whatever a label asks for, never below the scale's smallest size.
    auto f = label.getFont();
    // Only labels below the smallest size are changed, and only in height; their style is kept.
    if (f.getHeight() < EditorPalette::small)
        f.setHeight (EditorPalette::small);
    return f;
}

void EditorLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Sized by getTooltipBounds. Laid out again 16 narrower than the window, matching the 8-pixel
    // side margins, which gives at least the width that was measured there.
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 4.0f);

    juce::AttributedString s;
    s.setJustification (juce::Justification::centredLeft);
    s.append (text, font (EditorPalette::body), findColour (juce::TooltipWindow::textColourId));

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, (float) width - 16.0f);
    layout.draw (g, bounds.reduced (8.0f, 5.0f));
}

juce::Rectangle<int> EditorLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                          juce::Rectangle<int> parentArea)
{
    juce::AttributedString s;
    s.append (tipText, font (EditorPalette::body), juce::Colours::white);

    juce::TextLayout layout;
    // Lines are balanced within 420 pixels, so a long tip wraps into lines of similar length
    // rather than one long line and a short one.
    layout.createLayoutWithBalancedLineLengths (s, 420.0f);

    const int w = (int) (layout.getWidth() + 18.0f);
    const int h = (int) (layout.getHeight() + 12.0f);

    // The tip goes left of the pointer on the right half of the area and above it on the lower
    // half, then is kept inside the area. Pointer x 1500 in a 1920-wide area with w 300 puts x at
    // 1500 − 312 = 1188.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 16,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 12,
                                 w, h)
        .constrainedWithin (parentArea);
}

void EditorLookAndFeel::preparePopupMenuWindow (juce::Component& newWindow)
{
    // addKeyListener keeps only a pointer; the listener lives as long as this look does.
    newWindow.addKeyListener (typeAhead.get());
}

void EditorLookAndFeel::drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area) const
{
    // Drawn by the panel itself for its own focus, in the palette's focus colour.
    g.setColour (palette.focus);
    g.drawRoundedRectangle (area, 5.0f, 2.0f);
}

//==============================================================================
juce::AlertWindow* EditorLookAndFeel::createAlertWindow (const juce::String& title, const juce::String& message,
                                                         const juce::String& button1, const juce::String& button2,
                                                         const juce::String& button3, juce::MessageBoxIconType iconType,
                                                         int numButtons, juce::Component* associatedComponent)
{
    auto* alert = new EditorAlertWindow (title, message, iconType, associatedComponent);
    // The buttons have to exist before the resize below, because it moves them.
    alert->addButtons (button1, button2, button3, numButtons);

    // Room around the text and the buttons, as the framework's own look gives.
    constexpr int extra = 50;
    // The window grows by 50 each way about its centre. The buttons then move right by half of
    // that, to stay centred, and down by 40: a button at (100, 120) goes to (125, 160).
    alert->setBounds (alert->getBounds().withSizeKeepingCentre (alert->getWidth() + extra, alert->getHeight() + extra));
    for (auto* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            button->setBounds (button->getBounds() + juce::Point<int> (extra / 2, 40));

    return alert;
}

void EditorLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                      juce::TextLayout& textLayout)
{
    // Flat, with the symbol inside the window: the framework's own look places it partly above
    // and left of the corner, where the window clips it.
    constexpr float cornerSize = 4.0f;
    // The icon sits at x 16 and is 48 wide, so the text starts 16 past its right edge: 16 + 48 +
    // 16 = 80.
    constexpr int iconColumn = 80;

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    // The whole rectangle is filled and the rounded outline is then stroked half a pixel in.
    g.fillRect (alert.getLocalBounds());
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat().reduced (0.5f), cornerSize, 1.0f);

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
            // Every symbol type other than warning and info shows a question mark.
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconRect);
            colour = juce::Colour (0xcc00a0b0);
        }

        juce::GlyphArrangement glyphs;
        // The glyph is 70% of the symbol's height, bold, and set 8% lower than its top.
        glyphs.addFittedText ({ iconRect.getHeight() * 0.7f, juce::Font::bold }, juce::String::charToString (character),
                              iconRect.getX(), iconRect.getY() + iconRect.getHeight() * 0.08f, iconRect.getWidth(),
                              iconRect.getHeight(), juce::Justification::centred, 1);
        glyphs.createPath (icon);
        // The glyph's outline joins the symbol's path, and even-odd filling punches it out, so the
        // character shows in the background colour.
        icon.setUsingNonZeroWinding (false);

        g.setColour (colour);
        g.fillPath (icon);
        iconSpaceUsed = iconColumn;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));

    // The text starts 30 down and right of the icon column, and its height leaves room for the
    // buttons plus 20. It is drawn with the layout the framework has already built.
    const juce::Rectangle<int> textBounds (bounds.getX() + iconSpaceUsed, 30, bounds.getWidth(),
                                           bounds.getHeight() - getAlertWindowButtonHeight() - 20);
    juce::ignoreUnused (textArea);
    textLayout.draw (g, textBounds.toFloat());
}
