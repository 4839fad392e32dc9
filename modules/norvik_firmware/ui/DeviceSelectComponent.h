#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "norvik_core/Product.h"

namespace tesk { class MidiPortSystem; }

namespace norvik
{

/** The content of the "Choose Your Norvik Device" dialog: the MIDI input ports in a combo box,
    OK and Cancel. */
class DeviceSelectComponent final : public juce::Component,
                                    public juce::Button::Listener,
                                    public juce::ComboBox::Listener
{
public:
    DeviceSelectComponent();
    explicit DeviceSelectComponent (tesk::MidiPortSystem& ports);

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;

    const juce::String& getLastSelectedDevice() const { return lastSelectedDevice; }
    Product getSelectedProduct() const { return Product::fromDeviceName (lastSelectedDevice); }

    /** Where the chooser and its buttons go in a component of this size; shared with the
        firmware version chooser. */
    static void layOut (juce::Rectangle<int> bounds, juce::ComboBox& box, juce::Button& ok, juce::Button& cancel);

private:
    juce::String lastSelectedDevice;
    juce::ComboBox deviceBox;
    juce::TextButton cancelButton { "Cancel" }, okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceSelectComponent)
};

} // namespace norvik
