#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/EditorPalette.h"

/** The editor's look: one flat style, light or dark (EditorPalette), for the panel, the picture of
    the surface and every dialog, alert and list it opens. Controls are drawn like the surface's
    (knobs round with a pointer, a knob's push as a ring under it, faders as a cap on a track, keys
    as plain faces, the jog wheel marked with the component property "round"); each key shows what
    it does over what it sends; the selected control has an amber outline, a changed one a mark of
    its own colour; alert symbols sit inside their windows; text is never smaller than
    EditorPalette::small. Typing in an open list jumps to the first entry that starts with what
    was typed. */
class EditorLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    explicit EditorLookAndFeel (bool dark = false);
    ~EditorLookAndFeel() override;

    /** Switches between the light and the dark style; the components drawn with this look must
        be repainted (sendLookAndFeelChange) by whoever switches. */
    void setDark (bool dark);
    bool isDark() const { return palette.dark; }
    const EditorPalette& getPalette() const { return palette; }

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont (juce::Label& label) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void preparePopupMenuWindow (juce::Component& newWindow) override;

    /** Every alert takes Return and Escape at the key's press (EditorAlertWindow). */
    juce::AlertWindow* createAlertWindow (const juce::String& title, const juce::String& message, const juce::String& button1,
                                          const juce::String& button2, const juce::String& button3,
                                          juce::MessageBoxIconType iconType, int numButtons,
                                          juce::Component* associatedComponent) override;

    void drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                       juce::TextLayout& textLayout) override;

    /** How far a caption may be squeezed across before its font gets smaller. */
    static constexpr float captionSqueeze = 0.78f;

    /** The font of the panel's own hover tips. */
    juce::Font getTipFont() const { return juce::Font (EditorPalette::body); }

    /** Draws the keyboard focus ring around an area. */
    void drawFocusRing (juce::Graphics& g, juce::Rectangle<float> area) const;

    static const juce::Identifier roundProperty;

    /** Set on a knob's push button: it is drawn as the knob's push, not as a key. */
    static const juce::Identifier pushProperty;

    /** Set on a control for a moment when the surface says it was touched. */
    static const juce::Identifier flashProperty;

private:
    class ListTypeAhead;

    void applyColours();

    EditorPalette palette;
    std::unique_ptr<ListTypeAhead> typeAhead;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorLookAndFeel)
};
