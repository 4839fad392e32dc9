#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/MidiPorts.h"

#include "norvik_core/Product.h"


namespace norvik
{

/** The content of the "Choose Your Norvik Device" dialog: the MIDI input ports in a combo box,
    OK and Cancel. */
class DeviceSelectComponent final : public juce::Component,
                                    public juce::Button::Listener,
                                    public juce::ComboBox::Listener
{
public:
    explicit DeviceSelectComponent (tesk::MidiPortSystem& ports);

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;

    const juce::String& getLastSelectedDevice() const { return lastSelectedDevice; }
    Product getSelectedProduct() const { return Product::fromDeviceName (lastSelectedDevice); }

    /** Where the chooser and its buttons go in a component of this size; shared with the
        firmware version and product choosers. */
    static void layOut (juce::Rectangle<int> bounds, juce::ComboBox& box, juce::Button& ok, juce::Button& cancel);

    /** The choosers' OK and Cancel buttons, shown and listened to, and their common size. */
    static void addButtons (juce::Component& chooser, juce::Button::Listener& listener, juce::Button& ok, juce::Button& cancel);

    /** What OK (1) and Cancel (0) do in a chooser: end its dialog. */
    static void endDialog (juce::Component& chooser, juce::Button* clicked, juce::Button& ok, juce::Button& cancel);

private:
    /** The list follows ports that come and go while the dialog is open. */
    struct PortsWatch final : tesk::MidiPortSystem::PortsListener
    {
        PortsWatch (DeviceSelectComponent& owner, tesk::MidiPortSystem& ports);
        ~PortsWatch() override;
        void midiPortsChanged() override;

        juce::Component::SafePointer<DeviceSelectComponent> owner;
        tesk::MidiPortSystem& ports;
    };

    void showPorts();

    tesk::MidiPortSystem& ports;
    juce::String lastSelectedDevice;
    juce::ComboBox deviceBox;
    juce::TextButton cancelButton { "Cancel" }, okButton { "OK" };
    std::unique_ptr<PortsWatch> portsWatch;   // last: it goes first, before the box it refills

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};

} // namespace norvik
