/*
 * Helpers the surface sections share to build and paint their controls. They create buttons and
 * labels with new, attach them to a parent and return the raw pointer; adding a child does not
 * hand over ownership in JUCE, so the caller keeps and deletes them. bind() ties a button to a map
 * node and enables it only when bound. paintGround() and paletteOf() give every section the same
 * background and colours.
 */
#include "editor/SurfaceStyle.h"

#include "editor/EditorLookAndFeel.h"

namespace SurfaceStyle
{
juce::String idForControl (int controlId)
{
    return "control" + juce::String (controlId);
}

MappableButton* createButton (juce::Component& parent, juce::Button::Listener& listener,
                              const juce::String& componentName, int controlId, const juce::String& caption)
{
    auto* button = new MappableButton (componentName);
    button->setComponentID (idForControl (controlId));
    parent.addAndMakeVisible (button);
    button->setButtonText (caption.isEmpty() ? juce::String() : TRANS (caption));
    button->addListener (&listener);
    return button;
}

void bind (MappableButton& button, const CtMap& map, int controlId, juce::UndoManager* history)
{
    button.bindTo (map, controlId, history);
    button.setEnabled (button.isBound());
}

juce::Font labelFont()
{
    // Two lines (what a knob does over what it sends) in a label 24 pixels high.
    return juce::Font (EditorPalette::small + 0.5f, juce::Font::plain).withTypefaceStyle ("Regular");
}

void paintGround (juce::Component& section, juce::Graphics& g)
{
    const auto palette = paletteOf (section);
    g.fillAll (palette.window);

    auto* picture = section.getParentComponent();
    if (picture == nullptr)
        return;

    // The ground is measured on the parent picture and moved into this section's coordinates.
    // Sections side by side therefore each paint their own slice of one continuous strip.
    const auto ground = section.getLocalArea (picture, picture->getLocalBounds().reduced (SurfaceLayout::groundInset)
                                                                   .withHeight (SurfaceLayout::groundHeight));
    g.setColour (palette.groundEdge);
    g.fillRect (ground);
    g.setColour (palette.ground);
    // The edge colour goes down first, then the inner colour one pixel in on every side, which
    // leaves a one-pixel border.
    g.fillRect (ground.reduced (1));
}

EditorPalette paletteOf (juce::Component& component)
{
    if (auto* look = dynamic_cast<EditorLookAndFeel*> (&component.getLookAndFeel()))
        return look->getPalette();

    return EditorPalette::light();
}

juce::Label* createLabel (juce::Component& parent, const juce::String& componentId, const juce::String& text)
{
    auto* label = new juce::Label ("new label", text.isEmpty() ? juce::String() : TRANS (text));
    label->setComponentID (componentId);
    label->setFont (labelFont());
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setMinimumHorizontalScale (0.75f);
    parent.addAndMakeVisible (label);
    return label;
}
} // namespace SurfaceStyle
