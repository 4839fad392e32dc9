#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/MidiPorts.h"

/** The content of the "Select your device" dialog: a chooser of MIDI output ports, Connect and Cancel.
    Connect ends the enclosing modal dialog with 1, Cancel with 0. */
class DeviceSelectComponent final : public juce::Component,
                                    public juce::Button::Listener,
                                    public juce::ComboBox::Listener
{
public:
    /** Lists the acceptable output ports, the chosen one selected, and follows them as they
        come and go. */
    DeviceSelectComponent (tesk::MidiPortSystem& ports, const juce::String& chosen);

    /** Lists the acceptable names of the given port list. */
    explicit DeviceSelectComponent (const juce::StringArray& portNames);

    ~DeviceSelectComponent() override;

    const juce::String& getLastSelectedDevice() const { return lastSelectedDevice; }

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** Fills the chooser anew from a port list, keeping the chosen name where it is still there. */
    void showPorts (const juce::StringArray& portNames);

private:
    /** The system's ports come and go while the dialog is open: the list follows them. */
    struct PortsWatch final : tesk::MidiPortSystem::PortsListener
    {
        PortsWatch (DeviceSelectComponent& owner, tesk::MidiPortSystem& ports);
        ~PortsWatch() override;
        void midiPortsChanged() override;

        juce::Component::SafePointer<DeviceSelectComponent> owner;
        tesk::MidiPortSystem& ports;
    };

    juce::String lastSelectedDevice;
    std::unique_ptr<PortsWatch> portsWatch;
    juce::ComboBox deviceBox;
    juce::TextButton cancelButton { "Cancel" };
    juce::TextButton connectButton { "Connect" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};
