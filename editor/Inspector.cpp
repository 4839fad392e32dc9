/*
 * Shows the control selected in the surface picture and, where the mode allows, edits it through
 * the Msg Type, Channel and Message choosers and a typed value field. refresh reads the core's
 * current mode and the picture's selection, then either blanks the choosers or fills each one from
 * the current map with fill, and describe builds the header strings and the note that paint draws.
 * A choice in a list is written straight to the selected control with setValue, setMsgType or
 * setChan, the Message list is refilled and the control is described again. A choice in the mode
 * chooser only goes out through onModeChosen. describe reads whether the Message chooser is
 * enabled, so fill must run before it.
 */
#include "editor/Inspector.h"

#include "editor/EditorLookAndFeel.h"
#include "editor/SurfacePicture.h"
#include "editor/SurfaceStyle.h"
#include "model/Arrays.h"
#include "model/ControlDescription.h"
#include "model/ControlRecord.h"
#include "model/Names.h"

namespace
{
    // The layout constants are shared by paint and resized, which stack the header, the caption
    // row and the field row from the top; the note's position in paint is built from the same sum.
    constexpr int margin = 12;
    constexpr int gap = 10;
    constexpr int headerHeight = 22;
    constexpr int captionHeight = 16;
    constexpr int fieldHeight = 26;

    const juce::String middleDot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

    // Names the kind of a control from where its id falls. For example, id 100 lies in 95 to 102
    // and gives "knob"; an id in none of the ranges, such as 0 or 115, gives "control".
    juce::String kindOf (int id)
    {
        if (inRange (id, 1, 32))    return "strip button";
        if (inRange (id, 33, 40))   return "knob push";
        if (inRange (id, 41, 94))   return "function key";
        if (inRange (id, 95, 102))  return "knob";
        if (id == 103)              return "jog wheel";
        if (inRange (id, 104, 111)) return "fader";
        if (id == 112)              return "master fader";
        if (inRange (id, 113, 114)) return "pedal input";
        return "control";
    }

    /** The message types in one order for every control: a type's number is its place here. */
    constexpr int typeCodes[] { 9, 11, 12, 14 };

    // Buttons may use every code but the last one; other controls may only use the second and the
    // fourth. In fill this gives a button three type entries and any other control two. The item
    // ids stay at place + 1, so a fader's entries are ids 2 and 4.
    bool typeFits (bool isButton, int code)
    {
        return isButton ? code != 14 : (code == 11 || code == 14);
    }
}

Inspector::Inspector (KelvoProX& c, SurfacePicture& p, ControlSelection& s)
    : core (c), picture (p), selection (s), modeBox (c.getCurrCtMode())
{
    // The component ids let each part be found by name; the fields get theirs in addField.
    setComponentID ("inspector");

    // The caption ignores the mouse, so a click on it falls through to the inspector underneath.
    // Each field takes keyboard focus so that Tab can reach it.
    auto addField = [this] (juce::Label& label, const juce::String& text, juce::Component& field, const juce::String& fieldId)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (juce::Font (EditorPalette::small));
        label.setJustificationType (juce::Justification::bottomLeft);
        label.setBorderSize ({ 0, 2, 1, 0 });
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);

        field.setComponentID (fieldId);
        field.setWantsKeyboardFocus (true);
        addAndMakeVisible (field);
    };

    addField (modeLabel, "Control Mode", modeBox, "modeBox");
    addField (msgTypeLabel, "Msg Type", msgTypeBox, "msgTypeBox");
    addField (channelLabel, "Channel", channelBox, "channelBox");
    addField (messageLabel, "Message", messageBox, "messageBox");
    addField (valueLabel, "Value", valueField, "valueField");
    // This caption's text switches between "Function" and "Message" with the mode, so it is given
    // an id of its own.
    messageLabel.setComponentID ("messageLabel");

    // Tab goes left to right, as they stand.
    int order = 1;
    // The focus numbers 1 to 5 follow the column order used in resized.
    for (auto* field : std::initializer_list<juce::Component*> { &modeBox, &msgTypeBox, &channelBox, &messageBox, &valueField })
        field->setExplicitFocusOrder (order++);

    // The casts give the initializer list one element type, because modeBox is a different class
    // from the three MapComboBoxes. The value field is not a combo box: onReturnKey and
    // onFocusLost handle it.
    for (auto* box : { (juce::ComboBox*) &modeBox, (juce::ComboBox*) &msgTypeBox, (juce::ComboBox*) &channelBox,
                       (juce::ComboBox*) &messageBox })
        box->addListener (this);

    modeBox.setTooltip ("The control mode to show and send (Ctrl+1 to Ctrl+4)");
    msgTypeBox.setTooltip ("The kind of MIDI message the control sends");
    channelBox.setTooltip ("The MIDI channel the control sends on");
    messageBox.setTooltip ("What the control sends: the note or controller number, and its name");

    // The field accepts at most three digits and nothing else.
    valueField.setInputRestrictions (3, "0123456789");
    valueField.setJustification (juce::Justification::centredLeft);
    valueField.setFont (juce::Font (EditorPalette::body));
    valueField.setTooltip ("Type the number the control sends, then Return");
    valueField.setSelectAllWhenFocused (true);
    valueField.onReturnKey = [this] { applyTypedValue (valueField.getText()); };
    // Leaving the field applies the text as Return does, but only when the field is enabled and
    // not blank. Tabbing away from an empty or disabled field therefore leaves no error note.
    valueField.onFocusLost = [this]
    {
        if (valueField.isEnabled() && valueField.getText().isNotEmpty())
            applyTypedValue (valueField.getText());
    };

    // The listener is registered before the first refresh, so the inspector reflects the selection
    // from the start and follows every later change.
    selection.addListener (this);
    refresh();
}

Inspector::~Inspector()
{
    selection.removeListener (this);
}

juce::String Inspector::fixedModeNote (CtMode mode)
{
    return mode.getName() + " is fixed: switch to " + CtMode (CtMode::userDefined).getName() + " to edit";
}

void Inspector::refresh()
{
    const int mode = core.getCurrCtMode();
    // A mode outside the mapped range shows no entry (index -1) rather than a wrong one. No
    // notification is sent, so refreshing never calls onModeChosen.
    modeBox.setSelectedItemIndex (inRange (mode, 0, CtMode::numMappedModes - 1) ? mode : -1, juce::dontSendNotification);

    if (auto* control = picture.selectedControl())
        showControl (*control);
    else
        showNothingSelected();

    repaint();
}

// Both the items and the parallel value list are emptied, so applyTypedValue finds nothing to
// match while no control is selected. The header strings are reset, so paint draws only the title,
// the hint and an empty note.
void Inspector::showNothingSelected()
{
    for (auto* box : { &msgTypeBox, &channelBox, &messageBox })
    {
        box->clear (juce::dontSendNotification);
        box->getValues().clear();
        box->setEnabled (false);
    }

    valueField.setText ({}, juce::dontSendNotification);
    valueField.setEnabled (false);

    title = "No control selected";
    kindText = {};
    sends = "Click a control in the picture, or Tab to the picture and move with the arrow keys";
    factory = {};
    differs = false;
    note = {};
    noteIsError = false;
    // The caption depends on the mode alone, so it is set even when nothing is selected.
    messageLabel.setText (showFuncOrMsg ((int) core.getCurrCtMode()) ? "Function" : "Message", juce::dontSendNotification);
}

void Inspector::showControl (MappableButton& control)
{
    // The three choosers are filled before describe runs, because describe takes the value field's
    // enabled state from the Message chooser that fill has just set.
    fill (channelBox, control);
    fill (msgTypeBox, control);
    fill (messageBox, control);

    messageLabel.setText (showFuncOrMsg ((int) core.getCurrCtMode()) ? "Function" : "Message", juce::dontSendNotification);
    describe (control);
}

void Inspector::describe (MappableButton& control)
{
    // The map and mode are read afresh on each call, so a description that follows an edit shows
    // the edited assignment.
    const auto map = core.getCurrentMap();
    const CtMode mode = map.getCtMode();
    const int id = control.getControlId();
    const int kind = control.getType();
    const int value = control.getIntValue();

    title = ControlDescription::physicalName (id);
    kindText = kindOf (id);

    sends = ControlDescription::assignmentInWords (map, kind, id, value);
    const auto face = Defa::keyFace (map, kind, id, value);
    // In the Mack modes other than User Defined, a key face with two legends also gets its primary
    // legend appended after the dot.
    if (mode.isMack() && ! isUsdf ((int) mode) && face.primary.isNotEmpty() && face.secondary.isNotEmpty())
        sends << middleDot << face.primary;

    // The factory map of the mode, made afresh: it is never edited.
    const CtMap factoryMap (mode);
    // The factory value of the id is taken from the fresh factory map, so the "Factory:" line
    // describes what that map assigns rather than what the control holds now.
    const int factoryValue = Defa::shownValue (factoryMap, id);
    differs = ControlDescription::differsFromFactory (map, id, value);
    factory = "Factory: " + ControlDescription::assignmentInWords (factoryMap, kind, id, factoryValue);

    // The checks run in order: a fixed mode, then a reason tied to this control, then a control
    // with no map entry, then the editing hint. Resetting noteIsError makes this note replace an
    // earlier typed-value error.
    noteIsError = false;
    if (! isUsdf ((int) mode))
        note = fixedModeNote (mode);
    else if (const auto why = ControlDescription::whyNotEditable (mode, id); why.isNotEmpty())
        note = why;
    else if (! control.isBound())
        note = "The map loaded has no entry for this control, so it cannot be edited here";
    else
        note = "Choose from the lists, or type the value and press Return; Ctrl+Z undoes";

    // The value field is editable exactly when the Message chooser is.
    const bool editable = messageBox.isEnabled();
    valueField.setEnabled (editable);
    // The number is shown only in the Mack modes and in proTools; in the other modes the field
    // stays blank.
    valueField.setText (mode.isMack() || mode == CtMode::proTools ? juce::String (value) : juce::String(), juce::dontSendNotification);
}

// One method fills all three choosers, picking the branch by the box's address. Each call clears
// the items first, so refilling after a type or channel change never leaves duplicates.
void Inspector::fill (MapComboBox& box, MappableButton& control)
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
        // The item id equals the channel number, so comboBoxChanged passes getSelectedId straight
        // to setChan. The selected index is one less: channel 1 is index 0. Outside the Mack modes
        // nothing is selected.
        for (int channel = 1; channel <= 16; ++channel)
            box.addItem (juce::String (channel), channel);

        box.setSelectedItemIndex (mack ? record.channel() - 1 : -1, juce::dontSendNotification);
        box.setEnabled (mack && editable);
    }
    else if (&box == &msgTypeBox)
    {
        const bool isButton = controlIsButton (id);
        // selected counts the entries actually added, not the place i, because skipped codes leave
        // gaps. For a knob whose record has the fourth code, the list holds the second code at
        // index 0 and the fourth at index 1, so selected becomes 1.
        int selected = -1;

        for (int i = 0; i < (int) std::size (typeCodes); ++i)
        {
            if (! typeFits (isButton, typeCodes[i]))
                continue;

            if (typeCodes[i] == code)
                selected = box.getNumItems();

            // The label and the id both use the type's place in typeCodes, so a type keeps the
            // same number for every control.
            box.addItem (juce::String (i + 1) + ") " + Defa::msgTypes[i], i + 1);
        }

        box.setSelectedItemIndex (mack ? selected : -1, juce::dontSendNotification);
        box.setEnabled (mack && editable);
    }
    else if (&box == &messageBox)
    {
        const int count = Defa::nSelsInFunc2 (m, kind);

        for (int i = 0; i < count; ++i)
        {
            // Numbered by what the entry sends, so the number is the same in the list, the
            // tooltip and the value field.
            const int sent = Defa::getValue2 (m, kind, i);
            auto name = Defa::getName3 (m, kind, i, code).trim();
            if (name.isEmpty())
                name = Defa::shortMessage (code, record.channel(), sent);

            box.addItem (juce::String (sent) + ") " + name, i + 1);
            // getValues runs parallel to the items: slot i holds what item i sends.
            // applyTypedValue searches this array for a typed number.
            box.getValues().add (sent);
        }

        // In the Mack modes the record's data byte is used directly as the item index. In the
        // other modes the control's value is turned into an index by selForval2.
        const int selected = mack ? (int) record.data : Defa::selForval2 (m, kind, control.getIntValue());
        box.setSelectedItemIndex (selected, juce::dontSendNotification);
        box.setEnabled (editable);
    }

    // The control's own face text is updated after every fill, so the picture follows the edit.
    control.updateText();
}

bool Inspector::applyTypedValue (const juce::String& typed)
{
    auto* selected = picture.selectedControl();
    const auto text = typed.trim();

    // Nothing is applied when no control is selected or the control cannot be edited; in that case
    // the note is left as it is.
    if (selected == nullptr || ! messageBox.isEnabled())
        return false;

    // getIntValue alone would accept text such as "12a" as 12, so the digit check below is also
    // needed. An empty text gives 0 and is caught by isEmpty.
    const int wanted = text.getIntValue();
    const int index = messageBox.getValues().indexOf (wanted);

    // getFirst and getLast are the first and last entries in list order. For example, with a list
    // sending 0 to 127, typing "200" gives "No entry sends 200: the values go from 0 to 127".
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || index < 0)
    {
        note = "No entry sends " + (text.isEmpty() ? juce::String ("nothing") : text) + ": the values go from "
               + juce::String (messageBox.getValues().getFirst()) + " to " + juce::String (messageBox.getValues().getLast());
        noteIsError = true;
        repaint();
        return false;
    }

    // The synchronous notification runs comboBoxChanged at once, which sets the value and
    // describes the control again. Typing the value already chosen does nothing and still returns
    // true.
    if (index != messageBox.getSelectedItemIndex())
        messageBox.setSelectedItemIndex (index, juce::sendNotificationSync);

    return true;
}

void Inspector::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &modeBox)
    {
        // An index of -1 is what refresh leaves for a mode outside the list; it is not passed on.
        if (modeBox.getSelectedItemIndex() >= 0 && onModeChosen != nullptr)
            onModeChosen (modeBox.getSelectedMode());

        return;
    }

    auto* selected = picture.selectedControl();

    // Id 0 means no entry is chosen, as after clear, so nothing is written to the control.
    if (selected == nullptr || box->getSelectedId() == 0)
        return;

    if (box == &messageBox)
    {
        selected->setValue (messageBox.getMappedValue());
    }
    else if (box == &msgTypeBox)
    {
        // This turns the item id back into a place in typeCodes, undoing the i + 1 used in fill.
        const int i = msgTypeBox.getSelectedId() - 1;

        if (inRange (i, 0, 3))
            selected->setMsgType (typeCodes[i]);

        // The value list depends on the type.
        fill (messageBox, *selected);
    }
    else if (box == &channelBox)
    {
        // The item id is the channel number itself, from fill.
        selected->setChan (channelBox.getSelectedId());

        // Entries named by their message name its channel.
        fill (messageBox, *selected);
    }

    // The control is described again after any edit, so the header, the differs mark and the note
    // show the new assignment.
    describe (*selected);
    repaint();
}

//==============================================================================
void Inspector::paint (juce::Graphics& g)
{
    // The header row is laid out from both ends. The title, capped at a third of the width, and
    // the kind are placed from the left. The state and the factory text are placed from the right.
    // sends gets whatever is left in the middle.
    const auto palette = SurfaceStyle::paletteOf (*this);
    auto area = getLocalBounds().reduced (margin, 0);

    // The header: the control's name and kind, then what it sends; its factory assignment at the right.
    auto header = area.removeFromTop (headerHeight);
    const juce::Font titleFont (EditorPalette::title, juce::Font::bold);
    const juce::Font bodyFont (EditorPalette::body);

    g.setFont (titleFont);
    g.setColour (palette.text);
    const int titleWidth = juce::jmin (header.getWidth() / 3, titleFont.getStringWidth (title) + 4);
    g.drawText (title, header.removeFromLeft (titleWidth), juce::Justification::centredLeft, true);

    if (kindText.isNotEmpty())
    {
        g.setFont (bodyFont);
        g.setColour (palette.mutedText);
        const auto kindShown = middleDot + kindText;
        g.drawText (kindShown, header.removeFromLeft (bodyFont.getStringWidth (kindShown) + 10), juce::Justification::centredLeft, true);
    }

    g.setFont (bodyFont);
    if (factory.isNotEmpty())
    {
        // Whether it differs, in the changed mark's colour, and the factory assignment.
        const juce::String state = differs ? "changed" : "as in the factory map";
        // The extra 18 pixels hold the 4-pixel bar drawn for a changed control and the 10-pixel
        // inset before the state text.
        const int stateWidth = bodyFont.getStringWidth (state) + 18;
        auto stateArea = header.removeFromRight (stateWidth);
        g.setColour (differs ? palette.changed : palette.mutedText);
        if (differs)
            g.fillRoundedRectangle (stateArea.reduced (2, 3).toFloat().withWidth (4.0f), 2.0f);
        g.drawText (state, stateArea.withTrimmedLeft (10), juce::Justification::centredLeft, true);

        // The factory text takes at most half of what is left, so sends always keeps some room.
        const int factoryWidth = juce::jmin (header.getWidth() / 2, bodyFont.getStringWidth (factory) + 12);
        g.setColour (palette.mutedText);
        g.drawText (factory, header.removeFromRight (factoryWidth), juce::Justification::centredRight, true);
    }

    g.setColour (palette.text);
    g.drawText (sends, header.reduced (6, 0), juce::Justification::centredLeft, true);

    // The note under the choosers.
    const auto noteArea = getLocalBounds().reduced (margin, 0).withTop (headerHeight + captionHeight + fieldHeight + 6).withHeight (20);
    g.setFont (juce::Font (EditorPalette::body));
    g.setColour (noteIsError ? palette.error : palette.mutedText);
    g.drawText (note, noteArea, juce::Justification::centredLeft, true);
}

void Inspector::resized()
{
    auto area = getLocalBounds().reduced (margin, 0);
    area.removeFromTop (headerHeight);

    auto captions = area.removeFromTop (captionHeight);
    auto fields = area.removeFromTop (fieldHeight);

    // Shares of the width: the lists as wide as their entries need, the value field short.
    const struct { juce::Label* label; juce::Component* field; float share; } columns[] {
        { &modeLabel, &modeBox, 0.24f },
        { &msgTypeLabel, &msgTypeBox, 0.16f },
        { &channelLabel, &channelBox, 0.11f },
        { &messageLabel, &messageBox, 0.37f },
        { &valueLabel, &valueField, 0.12f },
    };

    // The shares add up to 1.0, and the last column takes whatever is left, so rounding never
    // leaves a gap or an overflow at the right. For example, with fields 600 wide, room is 560.
    // The first four columns get 134, 90, 62 and 207 pixels; with four gaps of 10 that uses 533,
    // and the value field gets the remaining 67.
    const float room = (float) (fields.getWidth() - gap * ((int) std::size (columns) - 1));
    for (size_t i = 0; i < std::size (columns); ++i)
    {
        const bool last = i + 1 == std::size (columns);
        const int width = last ? fields.getWidth() : juce::roundToInt (room * columns[i].share);
        columns[i].label->setBounds (captions.removeFromLeft (width));
        columns[i].field->setBounds (fields.removeFromLeft (width));
        captions.removeFromLeft (gap);
        fields.removeFromLeft (gap);
    }
}
