#pragma once

#include "core/KelvoProX.h"
#include "editor/Buttons.h"
#include "model/SurfaceLayout.h"

/** The eight channel strips of the surface picture, with the two pedal inputs: strip buttons,
    knobs, knob push buttons and faders (control ids 1 to 40, 95 to 102, 104 to 111, 113, 114),
    each at a fixed place. */
class MixerSection final : public juce::Component,
                           public juce::Button::Listener
{
public:
    explicit MixerSection (KelvoProX& core);
    ~MixerSection() override;

    /** Binds every button to its control node in the core's current map. */
    void setButtonTypes();

    /** The button of a control id of this section; nullptr for other ids. */
    MappableButton* findButtonFor (int controlId) const;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button*) override {}

    static constexpr int numStrips = SurfaceLayout::numStrips;

private:
    KelvoProX& core;
    juce::OwnedArray<MappableButton> stripButtons;  // ids 1 to 40: REC, SOLO, MUTE, SEL, push
    juce::OwnedArray<MappableButton> knobs;         // ids 95 to 102
    juce::OwnedArray<MappableButton> faders;        // ids 104 to 111
    juce::OwnedArray<MappableButton> pedalButtons;  // ids 113, 114

    juce::OwnedArray<juce::Label> knobLabels;
    juce::OwnedArray<juce::Label> pushLabels;
    juce::OwnedArray<juce::Label> channelLabels;
    juce::OwnedArray<juce::Label> pedalLabels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerSection)
};
