#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/Assignment.h"
#include "model/ControllerMap.h"

/** The on-screen counterpart of one physical control.

    Bound to the control's node in the current map: its value, channel and message type are
    juce::Values referring to the node's properties, so an edit here is an edit of the core's map,
    and the map alone decides what the control sends. The control's assignment is shown as the
    caption, or in a label the surface places beside it. The toggle state marks the control selected in the editor; the button
    never changes it by itself. */
class MappableButton final : public juce::TextButton
{
public:
    explicit MappableButton (const juce::String& componentName);
    ~MappableButton() override;

    /** Binds to the control of this id in a map: its node (when the map has one), the map whose
        mode and record its texts follow, and the history its edits are recorded in (none: not
        recorded). A map read from a file may lack the node: the button still stands for its
        control, its text following the record, while the values stay unbound. */
    void bindTo (const CtMap& map, int id, juce::UndoManager* history);

    /** Binds to a "control" node; an invalid tree leaves the values unbound (id 0). */
    void setMapping (juce::ValueTree control);

    /** True while bound to a control node. */
    bool isBound() const { return bound; }

    /** Shows the assignment in this label instead of the caption. The label must outlive the button. */
    void setLabel (juce::Label* newLabel);
    bool hasLabel() const { return label != nullptr; }

    /** What the key shows: what it does in the mode over what it sends. */
    Defa::KeyFace getFace() const { return face; }

    void setType (CtKind newKind) { kind = newKind; }
    CtKind getType() const { return kind; }

    int getControlId() const { return controlId; }
    int getIntValue() const { return (int) value.getValue(); }

    /** The edit operations, through the model's one edit path: each changes the map node, which
        alone decides what the control sends. A value; a message type ("msg type") as its code
        9, 11, 12 or 14; a channel ("chan") 1 to 16. */
    void setValue (int newValue);
    void setMsgType (int code);
    void setChan (int channel);

    /** Shows the assignment (caption or label), the tooltip that describes the control, and
        whether it differs from the mode's factory map. */
    virtual void updateText();
    virtual juce::String getLabelText();

    /** Whether the control's assignment differs from the mode's factory map (marked in its corner). */
    bool isChangedFromFactory() const { return changedFromFactory; }

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    /** The undo history with a new step named for this control, or none. */
    juce::UndoManager* editHistory (const juce::String& what);

    CtMap map { juce::ValueTree() };
    juce::UndoManager* history = nullptr;
    juce::Label* label = nullptr;
    CtKind kind { CtKind::button };
    int controlId = -1;
    bool bound = false;
    bool changedFromFactory = false;
    Defa::KeyFace face;
    juce::ValueTree node;
    juce::Value value { juce::var (0) };
    juce::Value chan;
    juce::Value type { juce::var (0) };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MappableButton)
};

/** A combo box that keeps, beside its items, the integer each item stands for. */
class MapComboBox final : public juce::ComboBox
{
public:
    MapComboBox() = default;
    ~MapComboBox() override;

    /** One entry per item, in item order; whoever fills the items fills this too. */
    juce::Array<int>& getValues() { return values; }

    /** The integer of the selected item; 0 with nothing selected. */
    int getMappedValue() const { return values[getSelectedItemIndex()]; }

    /** Space opens the list, as Return does. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    juce::Array<int> values;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MapComboBox)
};

/** The control modes the user may choose: the four that have a map. */
class ControlModeComboBox final : public juce::ComboBox
{
public:
    /** Lists the four modes and selects `current` (nothing for a mode without a map). */
    explicit ControlModeComboBox (CtMode current);

    /** The mode of the selected item; CtMode (-1) with nothing selected. */
    CtMode getSelectedMode() const { return CtMode (getSelectedItemIndex()); }

    /** Space opens the list, as Return does. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlModeComboBox)
};

/** A button of the editor's command row; the panel tells them from the surface's controls by type. */
class CommandButton final : public juce::TextButton
{
public:
    CommandButton() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandButton)
};
