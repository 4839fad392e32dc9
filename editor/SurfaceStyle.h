#pragma once

#include "editor/Buttons.h"
#include "model/SurfaceLayout.h"

/** What the two surface sections share: how their buttons and labels are made. */
namespace SurfaceStyle
{
    /** A MappableButton with its initial caption (translated unless empty), made visible in the
        parent and subscribed to it; findable by the id "control<id>". */
    MappableButton* createButton (juce::Component& parent, juce::Button::Listener& listener,
                                  const juce::String& componentName, int controlId, const juce::String& caption);

    /** A fixed, centred, black label with the surface font, made visible in the parent. */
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
