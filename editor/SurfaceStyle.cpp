#include "editor/SurfaceStyle.h"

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
    return juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular");
}

juce::Label* createLabel (juce::Component& parent, const juce::String& componentId, const juce::String& text)
{
    auto* label = new juce::Label ("new label", text.isEmpty() ? juce::String() : TRANS (text));
    label->setComponentID (componentId);
    label->setFont (labelFont());
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    parent.addAndMakeVisible (label);
    return label;
}
} // namespace SurfaceStyle
