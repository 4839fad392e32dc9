#include "editor/Buttons.h"

#include "model/Arrays.h"
#include "model/Assignment.h"
#include "model/ControlDescription.h"
#include "model/ControlEdit.h"
#include "model/ControlRecord.h"

//==============================================================================
MappableButton::MappableButton (const juce::String& componentName)
    : juce::TextButton (componentName)
{
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff222222));
    // Selected: an opaque accent with an outline (the look draws it), never paler than the rest.
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff1f6fe0));
    // The face is dark whatever the look-and-feel's scheme, so the text must be light on it.
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffeeeeee));
    setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    setClickingTogglesState (false);
}

MappableButton::~MappableButton() = default;

void MappableButton::setMapping (juce::ValueTree control)
{
    controlId = control.isValid() ? Defa::getCid (control) : 0;
    bound = control.isValid();
    node = control;

    if (control.isValid())
    {
        type.referTo (control.getPropertyAsValue (Tags::type, nullptr));
        chan.referTo (control.getPropertyAsValue (Tags::chan, nullptr));
        value.referTo (control.getPropertyAsValue (Tags::value, nullptr));
    }
    else
    {
        // A fresh Value holder each, so nothing written later reaches the previous node.
        type.referTo (juce::Value (juce::var (0)));
        chan.referTo (juce::Value());
        value.referTo (juce::Value (juce::var (0)));
    }

    updateText();
}

void MappableButton::bindTo (const CtMap& newMap, int id, juce::UndoManager* newHistory)
{
    map = newMap;
    history = newHistory;

    const auto control = map.getControlById (id);
    setMapping (control);

    if (! control.isValid())
    {
        controlId = id;

        // With no node to hold it, the value shown is its record's data byte.
        value = Defa::shownValue (map, id);
        updateText();
    }
}

void MappableButton::setLabel (juce::Label* newLabel)
{
    label = newLabel;
}

juce::UndoManager* MappableButton::editHistory (const juce::String& what)
{
    if (history != nullptr)
        history->beginNewTransaction (what + " of " + ControlDescription::physicalName (controlId));

    return history;
}

void MappableButton::setValue (int newValue)
{
    ControlEdit::setValue (node, newValue, editHistory ("Value"));

    // A control the map lacks has no node: the button keeps what it shows by itself.
    if (! bound)
        value = newValue;

    updateText();
}

void MappableButton::setMsgType (int code)
{
    ControlEdit::setMessageType (node, code, editHistory ("Message type"));

    if (! bound)
        type = ControlEdit::typeTextFor (code);

    updateText();
}

void MappableButton::setChan (int channel)
{
    ControlEdit::setChannel (node, channel, editHistory ("Channel"));

    if (! bound)
        chan = channel;

    updateText();
}

void MappableButton::updateText()
{
    const auto text = getLabelText();

    // Every control says on hover what it is on the surface and what it sends.
    setTooltip (controlId > 0 ? ControlDescription::tooltip (map, kind, controlId, getIntValue()) : juce::String());

    const bool changed = controlId > 0 && ControlDescription::differsFromFactory (map, controlId, getIntValue());
    if (changed != changedFromFactory)
    {
        changedFromFactory = changed;
        repaint();
    }

    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
    else
        setButtonText (text);
}

juce::String MappableButton::getLabelText()
{
    return Defa::assignmentText (map, kind, controlId, getIntValue());
}

void MappableButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::TextButton::paintButton (g, highlighted, down);

    // A small dot in the corner: this control no longer does what the mode's factory map says.
    if (changedFromFactory)
    {
        const auto dot = juce::Rectangle<float> (7.0f, 7.0f).withPosition ((float) getWidth() - 9.0f, 2.0f);
        g.setColour (juce::Colour (0xffffb000));
        g.fillEllipse (dot);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawEllipse (dot, 1.0f);
    }
}

//==============================================================================
MapComboBox::~MapComboBox() = default;

//==============================================================================
ControlModeComboBox::ControlModeComboBox (CtMode current)
{
    for (int i = 0; i < CtMode::numMappedModes; ++i)
        addItem (juce::String (i + 1) + ") " + CtMode (i).getName(), i + 1);

    setSelectedItemIndex (inRange ((int) current, 0, CtMode::numMappedModes - 1) ? (int) current : -1, juce::dontSendNotification);
}
