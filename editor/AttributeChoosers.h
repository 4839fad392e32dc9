#pragma once

#include "editor/Buttons.h"
#include "editor/ControlSelection.h"
#include "core/KelvoProX.h"

class SurfacePicture;

/** The chooser row: Control Mode, and the selected control's Msg Type, Channel and Message.
    The three attribute choosers show the selected control's record; in the User Defined (MCP)
    mode choosing an entry edits that control, elsewhere they are disabled. */
class AttributeChoosers final : public juce::Component,
                                private juce::ComboBox::Listener,
                                private ControlSelection::Listener
{
public:
    AttributeChoosers (KelvoProX& core, SurfacePicture& picture, ControlSelection& selection);
    ~AttributeChoosers() override;

    /** Called when the user chose another mode. */
    std::function<void (CtMode mode)> onModeChosen;

    /** Shows the current mode and the selected control's attributes again. */
    void refresh();

    void resized() override;

    /** The height of the row: captions over the choosers. */
    static constexpr int rowHeight = 42;

private:
    void comboBoxChanged (juce::ComboBox* box) override;
    void selectionChanged (int) override { refresh(); }

    void showControl (MappableButton& control);
    void fill (MapComboBox& box, MappableButton& control);

    KelvoProX& core;
    SurfacePicture& picture;
    ControlSelection& selection;

    juce::Label modeLabel, messageLabel, msgTypeLabel, channelLabel;
    ControlModeComboBox modeBox;
    MapComboBox messageBox, msgTypeBox, channelBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttributeChoosers)
};
