#include "editor/Buttons.h"

#include "model/Arrays.h"
#include "model/Assignment.h"
#include "model/ControlDescription.h"
#include "model/ControlEdit.h"
#include "core/KelvoProX.h"

namespace
{
    /** The mode of the core's current map: every edit and every text follows it. */
    int currentModeId()
    {
        if (auto* core = KelvoProX::getInstance())
            return core->getCurrentMap().getCtMode();

        return CtMode::mackie;
    }
}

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

void MappableButton::showMissingControl (int id)
{
    jassert (! bound);
    controlId = id;

    // With no node to hold it, the value shown is the data byte the working table holds.
    if (const auto* record = Defa::workingRecord (currentModeId(), id))
        value = (int) record[2];

    updateText();
}

void MappableButton::setLabel (juce::Label* newLabel)
{
    label = newLabel;
}

juce::UndoManager* MappableButton::editHistory (const juce::String& what)
{
    auto* core = KelvoProX::getInstance();
    if (core == nullptr)
        return nullptr;

    auto& history = core->getUndoManager();
    history.beginNewTransaction (what + " of " + ControlDescription::physicalName (controlId));
    return &history;
}

void MappableButton::setValue (int newValue)
{
    ControlEdit::setValue (currentModeId(), controlId, node, newValue, editHistory ("Value"));

    // A control the map lacks has no node: the button keeps what it shows by itself.
    if (! bound)
        value = newValue;

    updateText();
}

void MappableButton::setMsgType (int code)
{
    ControlEdit::setMessageType (currentModeId(), controlId, node, code, editHistory ("Message type"));

    if (! bound)
        type = ControlEdit::typeTextFor (code);

    updateText();
}

void MappableButton::setChan (int channel)
{
    ControlEdit::setChannel (currentModeId(), controlId, node, channel, editHistory ("Channel"));

    if (! bound)
        chan = channel;

    updateText();
}

void MappableButton::updateText()
{
    const auto text = getLabelText();
    const int mode = currentModeId();

    // Every control says on hover what it is on the surface and what it sends.
    setTooltip (controlId > 0 ? ControlDescription::tooltip (mode, kind, controlId, getIntValue()) : juce::String());

    const bool changed = controlId > 0 && ControlDescription::differsFromFactory (mode, controlId, getIntValue());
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
    return Defa::assignmentText (currentModeId(), kind, controlId, getIntValue());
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
ControlModeComboBox::ControlModeComboBox()
{
    for (int i = 0; i < CtMode::numMappedModes; ++i)
        addItem (juce::String (i + 1) + ") " + CtMode (i).getName(), i + 1);

    const int current = KelvoProX::getInstance() != nullptr ? (int) KelvoProX::getInstance()->getCurrCtMode() : -1;
    setSelectedItemIndex (inRange (current, 0, CtMode::numMappedModes - 1) ? current : -1, juce::dontSendNotification);
}
