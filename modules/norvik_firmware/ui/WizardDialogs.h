/*
 * Declares the UpgradeQuestions that are answered with modal dialogs. It keeps references to the
 * component the dialogs are centred on and to the MIDI port system the port chooser lists, so both
 * must outlive it. Each question blocks until its dialog closes, and each optional answer is empty
 * when the user cancels.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/MidiPorts.h"
#include "norvik_firmware/UpgradeSeam.h"

namespace norvik
{

/** The upgrade's questions asked with the framework's modal dialogs, centred on the wizard. */
class WizardDialogs final : public UpgradeQuestions
{
public:
    WizardDialogs (juce::Component& centreAround, tesk::MidiPortSystem& ports);

    std::optional<juce::String> choosePort (PortPurpose purpose) override;
    std::optional<int> chooseVersion (const juce::ValueTree& firmwares) override;
    std::optional<juce::File> chooseFile (const juce::File& startingAt) override;
    void showAlert (AlertKind kind, const juce::String& title, const juce::String& text) override;
    bool askOkCancel (const juce::String& title, const juce::String& text) override;
    std::optional<int> chooseProduct (const juce::Array<int>& productIds, int preselected) override;

private:
    int runDialog (juce::Component& content, const juce::String& title);

    juce::Component& owner;
    tesk::MidiPortSystem& ports;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WizardDialogs)
};

} // namespace norvik
