#include "editor/Buttons.h"

#include "editor/EditorLookAndFeel.h"

#include "model/Arrays.h"
#include "model/Assignment.h"
#include "model/ControlDescription.h"
#include "model/ControlEdit.h"
#include "model/ControlRecord.h"

//==============================================================================
MappableButton::MappableButton (const juce::String& componentName)
    : juce::TextButton (componentName)
{
    // The look draws the face in its light or dark style; the button keeps no colours of its own.
    setClickingTogglesState (false);

    // The picture takes the keyboard as a whole (Tab reaches it once; the arrows move within it).
    setWantsKeyboardFocus (false);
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

    const auto newFace = controlId > 0 ? Defa::keyFace (map, kind, controlId, getIntValue()) : Defa::KeyFace { text, {} };
    const bool faceChanged = newFace.primary != face.primary || newFace.secondary != face.secondary;
    face = newFace;

    if (label != nullptr)
    {
        // A label shows both lines, the message under the function.
        label->setText (face.secondary.isEmpty() ? face.primary : face.primary + "\n" + face.secondary, juce::dontSendNotification);
    }
    else
    {
        setButtonText (text);

        if (faceChanged)
            repaint();
    }
}

juce::String MappableButton::getLabelText()
{
    return Defa::assignmentText (map, kind, controlId, getIntValue());
}

void MappableButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::TextButton::paintButton (g, highlighted, down);

    // A small mark in the corner, in a colour nothing else has: this control no longer does what
    // the mode's factory map says.
    if (changedFromFactory)
    {
        const auto& palette = dynamic_cast<EditorLookAndFeel*> (&getLookAndFeel()) != nullptr
                                  ? static_cast<EditorLookAndFeel&> (getLookAndFeel()).getPalette()
                                  : EditorPalette::light();
        g.setColour (palette.changed);
        juce::Path corner;
        const auto w = (float) getWidth();
        corner.addTriangle (w - 11.0f, 1.0f, w - 1.0f, 1.0f, w - 1.0f, 11.0f);
        g.fillPath (corner);
    }
}

//==============================================================================
MapComboBox::~MapComboBox() = default;

namespace
{
    bool opensList (juce::ComboBox& box, const juce::KeyPress& key)
    {
        if (key == juce::KeyPress (juce::KeyPress::spaceKey))
        {
            box.showPopup();
            return true;
        }

        return false;
    }
}

bool MapComboBox::keyPressed (const juce::KeyPress& key)
{
    return opensList (*this, key) || juce::ComboBox::keyPressed (key);
}

bool ControlModeComboBox::keyPressed (const juce::KeyPress& key)
{
    return opensList (*this, key) || juce::ComboBox::keyPressed (key);
}

//==============================================================================
ControlModeComboBox::ControlModeComboBox (CtMode current)
{
    for (int i = 0; i < CtMode::numMappedModes; ++i)
        addItem (juce::String (i + 1) + ") " + CtMode (i).getName(), i + 1);

    setSelectedItemIndex (inRange ((int) current, 0, CtMode::numMappedModes - 1) ? (int) current : -1, juce::dontSendNotification);
}
