#pragma once

#include "editor/Buttons.h"
#include "editor/EditorPalette.h"
#include "model/SurfaceLayout.h"

/** What the two surface sections share: how their buttons and labels are made. */
namespace SurfaceStyle
{
    /** A MappableButton with its initial caption (translated unless empty), made visible in the
        parent and subscribed to it; findable by the id "control<id>". */
    MappableButton* createButton (juce::Component& parent, juce::Button::Listener& listener,
                                  const juce::String& componentName, int controlId, const juce::String& caption);

    /** The colours a component of the editor is drawn in: its look's, or the light ones. */
    EditorPalette paletteOf (juce::Component& component);

    /** Paints a section's own background: the rounded ground the surface is drawn on where the
        section lies over it (the ground covers the picture's width, inset, and the ground's
        height), the window's colour elsewhere. The sections are opaque, so the panel need not
        paint under them, and each keeps its drawing as an image. */
    void paintGround (juce::Component& section, juce::Graphics& g);

    /** A fixed, centred label with the surface font, in the look's text colour, made visible in the parent. */
    juce::Label* createLabel (juce::Component& parent, const juce::String& componentId, const juce::String& text);

    /** Binds a button to the node of a control id, its edits recorded in `history`. A map read
        from a file may lack the node: the button then still stands for its control (its text
        follows the control's record) but is disabled, since there is no node an edit could go to. */
    void bind (MappableButton& button, const CtMap& map, int controlId, juce::UndoManager* history);

    /** The font of every label of the surface picture. */
    juce::Font labelFont();

    juce::String idForControl (int controlId);

    /** A place of the surface layout as the framework's rectangle. */
    inline juce::Rectangle<int> toRectangle (SurfaceLayout::Box box) { return { box.x, box.y, box.width, box.height }; }
}
