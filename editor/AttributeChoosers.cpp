/*
 * Shows and edits the selected control's message: a mode chooser and three choosers for message,
 * channel and message type. fill rebuilds one chooser from the current map's record of the control
 * picked in the picture; comboBoxChanged writes a choice back to that control and, after a type
 * change, refills the message list, whose entries depend on the type. A chosen mode goes out
 * through onModeChosen rather than being set here. Boxes are filled without notification, so
 * refilling does not call comboBoxChanged.
 */
#include "editor/AttributeChoosers.h"

#include "editor/SurfacePicture.h"
#include "model/Arrays.h"
#include "model/ControlDescription.h"
#include "model/ControlRecord.h"
#include "model/Names.h"

AttributeChoosers::AttributeChoosers (KelvoProX& c, SurfacePicture& p, ControlSelection& s)
    : core (c), picture (p), selection (s), modeBox (c.getCurrCtMode())
{
    // Each chooser gets a black, centred caption and reports its changes here; only the mode and
    // message choosers take keyboard focus.
    auto addChooser = [this] (juce::Label& label, const juce::String& text, juce::ComboBox& box,
                              const juce::String& boxId, bool takesFocus)
    {
        label.setText (text, juce::dontSendNotification);
        label.setColour (juce::Label::textColourId, juce::Colours::black);
        label.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (label);

        box.setComponentID (boxId);
        box.setWantsKeyboardFocus (takesFocus);
        addAndMakeVisible (box);
        box.addListener (this);
    };

    addChooser (modeLabel, "Control Mode", modeBox, "modeBox", true);
    addChooser (messageLabel, "Message", messageBox, "messageBox", true);
    addChooser (channelLabel, "Channel", channelBox, "channelBox", false);
    addChooser (msgTypeLabel, "Msg Type", msgTypeBox, "msgTypeBox", false);
    messageLabel.setComponentID ("messageLabel");

    // Clicks between the choosers reach the panel.
    setInterceptsMouseClicks (false, true);
    selection.addListener (this);
}

AttributeChoosers::~AttributeChoosers()
{
    selection.removeListener (this);
}

void AttributeChoosers::refresh()
{
    const int mode = core.getCurrCtMode();
    // A mode outside the mapped modes leaves the mode chooser with nothing selected.
    modeBox.setSelectedItemIndex (inRange (mode, 0, CtMode::numMappedModes - 1) ? mode : -1, juce::dontSendNotification);

    // With no control selected, the other choosers keep what they last showed.
    if (auto* control = picture.selectedControl())
        showControl (*control);
}

void AttributeChoosers::showControl (MappableButton& control)
{
    fill (channelBox, control);
    fill (msgTypeBox, control);
    fill (messageBox, control);

    messageLabel.setText (showFuncOrMsg ((int) core.getCurrCtMode()) ? "Function" : "Message", juce::dontSendNotification);
}

void AttributeChoosers::fill (MapComboBox& box, MappableButton& control)
{
    const auto map = core.getCurrentMap();
    const CtMode mode = map.getCtMode();
    const int m = mode;
    const int kind = control.getType();
    const int id = control.getControlId();
    const auto record = Defa::recordOf (map, id);
    const int code = record.typeCode;

    // Some function buttons carry fixed assignments the surface needs; they stay read-only.
    const bool editable = isUsdf (m) && ControlDescription::whyNotEditable (m, id).isEmpty() && control.isBound();
    const bool mack = mode.isMack();

    box.clear (juce::dontSendNotification);
    box.getValues().clear();

    if (&box == &channelBox)
    {
        for (int channel = 1; channel <= 16; ++channel)
            box.addItem (juce::String (channel), channel);

        // Channel and message type are shown only when isMack holds; otherwise nothing is selected
        // and they stay disabled. Item ids run 1 to 16, so the selected id is the channel itself.
        box.setSelectedItemIndex (mack ? record.channel() - 1 : -1, juce::dontSendNotification);
        box.setEnabled (mack && editable);
    }
    else if (&box == &msgTypeBox)
    {
        const bool isButton = controlIsButton (id);
        // Buttons list msgTypes 0, 1 and 2, other controls 1 and 3. Item ids start at 1 and
        // comboBoxChanged maps them back: for a knob, id 2 gives 2 * (2 - 1) + 1 = 3.
        const int first = isButton ? 0 : 1;
        const int step = isButton ? 1 : 2;
        const int count = isButton ? 3 : 2;

        for (int i = 0; i < count; ++i)
            box.addItem (juce::String (i + 1) + ") " + Defa::msgTypes[first + i * step], i + 1);

        box.setSelectedItemIndex (mack ? Defa::selForMsgType (kind, code) : -1, juce::dontSendNotification);
        box.setEnabled (mack && editable);
    }
    else if (&box == &messageBox)
    {
        // Entries are numbered from 0 in their text and carry ids one higher; each entry's value
        // goes into the box's values in the same order.
        const int count = Defa::nSelsInFunc2 (m, kind);

        for (int i = 0; i < count; ++i)
        {
            box.addItem (juce::String (i) + ") " + Defa::getName3 (m, kind, i, code), i + 1);
            box.getValues().add (Defa::getValue2 (m, kind, i));
        }

        // When isMack holds, the record's data is the entry index itself; otherwise the entry is
        // found from the control's value.
        const int selected = mack ? (int) record.data : Defa::selForval2 (m, kind, control.getIntValue());
        box.setSelectedItemIndex (selected, juce::dontSendNotification);
        // Unlike channel and type, the message list is enabled whenever editable holds, whatever
        // isMack says.
        box.setEnabled (editable);
    }

    // The control's own text is refreshed after every refill.
    control.updateText();
}

void AttributeChoosers::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &modeBox)
    {
        // Only a real selection is passed on, and only to a callback that is set.
        if (modeBox.getSelectedItemIndex() >= 0 && onModeChosen != nullptr)
            onModeChosen (modeBox.getSelectedMode());

        return;
    }

    auto* selected = picture.selectedControl();

    // Id 0 means nothing is chosen in that box, as after a refill with no selection.
    if (selected == nullptr || box->getSelectedId() == 0)
        return;

    if (box == &messageBox)
    {
        selected->setValue (messageBox.getMappedValue());
    }
    else if (box == &msgTypeBox)
    {
        const int s = msgTypeBox.getSelectedId();
        const int i = controlIsButton (selected->getControlId()) ? s - 1 : 2 * (s - 1) + 1;

        // Keeps an id outside the listed entries from indexing tyvaOfSele.
        if (inRange (i, 0, 3))
            selected->setMsgType (Defa::tyvaOfSele[i]);

        // The value list depends on the type.
        fill (messageBox, *selected);
    }
    else if (box == &channelBox)
    {
        selected->setChan (channelBox.getSelectedId());
    }
}

void AttributeChoosers::resized()
{
    // Captions over the choosers, left to right, as wide as their longest entries need.
    const int gap = 30;
    int x = 45;

    // Starting at 45 with gaps of 30, the columns begin at 45, 275, 415 and 555 and end at 755;
    // type comes before channel here, unlike the order the choosers were added.
    for (auto [box, label, width] : { std::tuple<juce::ComboBox*, juce::Label*, int> { &modeBox, &modeLabel, 200 },
                                      { &msgTypeBox, &msgTypeLabel, 110 },
                                      { &channelBox, &channelLabel, 110 },
                                      { &messageBox, &messageLabel, 200 } })
    {
        label->setBounds (x, 0, width, 20);
        box->setBounds (x, 20, width, 22);
        x += width + gap;
    }
}
