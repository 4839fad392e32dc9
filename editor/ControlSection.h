#pragma once

#include "core/KelvoProX.h"
#include "editor/Buttons.h"

/** The function and transport area of the surface picture: 54 function buttons, the jog wheel
    and the master fader (control ids 41 to 94, 103, 112), each at a fixed place. */
class ControlSection final : public juce::Component,
                             public juce::Button::Listener
{
public:
    explicit ControlSection (KelvoProX& core);
    ~ControlSection() override;

    /** Binds every button to its control node in the core's current map. */
    void setButtonTypes();

    /** The button of a control id of this section; nullptr for other ids. */
    MappableButton* findButtonFor (int controlId) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override {}

private:
    KelvoProX& core;
    juce::OwnedArray<MappableButton> functionButtons;  // ids 41 to 94, ascending
    std::unique_ptr<MappableButton> jogWheelButton;
    std::unique_ptr<juce::Label> jogLabel;
    std::unique_ptr<MappableButton> masterFaderButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlSection)
};
