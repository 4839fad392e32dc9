#pragma once

#include "editor/Buttons.h"
#include "editor/ControlSelection.h"
#include "core/KelvoProX.h"

class SurfacePicture;

/** What the selected control is and does, and where it is edited: its printed name and kind,
    what it sends (message type, channel, value with its name), its factory assignment and
    whether it differs from it; the Control Mode chooser, and the Msg Type, Channel and Message
    choosers with a field to type the value in. In the User Defined (MCP) mode choosing an entry
    or typing a value edits the control; elsewhere the choosers show it, disabled, and the
    inspector says in words why and where to go to edit.

    Every list is numbered the same way for every control: a message type by its place in Note,
    CC, Program, Pitch; a value by the number it sends (in the HUI mode, its function's number). */
class Inspector final : public juce::Component,
                        private juce::ComboBox::Listener,
                        private ControlSelection::Listener
{
public:
    Inspector (KelvoProX& core, SurfacePicture& picture, ControlSelection& selection);
    ~Inspector() override;

    /** Called when the user chose another mode. */
    std::function<void (CtMode mode)> onModeChosen;

    /** Shows the current mode and the selected control again. */
    void refresh();

    /** The lines the inspector shows: the control's name and kind; what it sends; its factory
        assignment and whether it differs; and the note under the choosers (why it cannot be
        edited, or what a typed value did). */
    const juce::String& getTitleText() const { return title; }
    const juce::String& getSendsText() const { return sends; }
    const juce::String& getFactoryText() const { return factory; }
    const juce::String& getNoteText() const { return note; }
    bool differsFromFactory() const { return differs; }

    /** Takes a value typed in the value field, as Return there does: the entry of the Message
        list that sends it is chosen. False, with the note saying why, when no entry does or the
        control cannot be edited. */
    bool applyTypedValue (const juce::String& typed);

    /** The words for a mode that cannot be edited: "MCP is fixed: switch to User Defined (MCP) to edit". */
    static juce::String fixedModeNote (CtMode mode);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The height the inspector needs. */
    static constexpr int height = 94;

private:
    void comboBoxChanged (juce::ComboBox* box) override;
    void selectionChanged (int) override { refresh(); }

    void showControl (MappableButton& control);
    void showNothingSelected();
    void fill (MapComboBox& box, MappableButton& control);
    void describe (MappableButton& control);

    KelvoProX& core;
    SurfacePicture& picture;
    ControlSelection& selection;

    juce::Label modeLabel, messageLabel, msgTypeLabel, channelLabel, valueLabel;
    ControlModeComboBox modeBox;
    MapComboBox messageBox, msgTypeBox, channelBox;
    juce::TextEditor valueField;

    juce::String title, kindText, sends, factory, note;
    bool differs = false;
    bool noteIsError = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Inspector)
};
