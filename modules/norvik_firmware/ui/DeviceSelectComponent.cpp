#include "norvik_firmware/ui/DeviceSelectComponent.h"

#include "norvik_core/DeviceHelpers.h"
#include "platform/MidiPorts.h"

namespace norvik
{

DeviceSelectComponent::DeviceSelectComponent() : DeviceSelectComponent (tesk::MidiPortSystem::get()) {}

DeviceSelectComponent::DeviceSelectComponent (tesk::MidiPortSystem& ports)
{
    setName ("DeviceSelectComponent");

    deviceBox.addItemList (DeviceHelpers::getDeviceNames (false, ports), 1);
    deviceBox.setSelectedItemIndex (0, juce::dontSendNotification);
    lastSelectedDevice = deviceBox.getText();
    deviceBox.addListener (this);
    deviceBox.setComponentID ("device");
    addAndMakeVisible (deviceBox);

    for (auto* button : { &okButton, &cancelButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    okButton.setComponentID ("ok");
    cancelButton.setComponentID ("cancel");
    setSize (300, 200);
}

void DeviceSelectComponent::layOut (juce::Rectangle<int> bounds, juce::ComboBox& box, juce::Button& ok, juce::Button& cancel)
{
    box.setBounds (8, bounds.getHeight() / 2 - 24, bounds.getWidth() - 16, 24);

    auto strip = bounds.removeFromBottom (30).translated (-10, -10);
    cancel.setBounds (strip.removeFromRight (100));
    ok.setBounds (strip.removeFromRight (100));
}

void DeviceSelectComponent::resized()
{
    layOut (getLocalBounds(), deviceBox, okButton, cancelButton);
}

void DeviceSelectComponent::buttonClicked (juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (button == &cancelButton)
    {
        juce::Thread::sleep (300);
        if (dialog != nullptr)
            dialog->closeButtonPressed();
    }
    else if (button == &okButton && dialog != nullptr)
    {
        dialog->exitModalState (1);
    }
}

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox*)
{
    lastSelectedDevice = deviceBox.getText();
}

} // namespace norvik
