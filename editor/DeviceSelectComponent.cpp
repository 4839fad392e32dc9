#include "editor/DeviceSelectComponent.h"

#include "platform/MidiPorts.h"

namespace DeviceHelpers
{
juce::StringArray getDeviceNames()
{
    return filterDeviceNames (tesk::MidiPortSystem::get().getOutputNames());
}

juce::StringArray filterDeviceNames (const juce::StringArray& portNames)
{
    juce::StringArray names;

    for (const auto& name : portNames)
        if (name.trim().isNotEmpty() && validDeviceName (name))
            names.addIfNotAlreadyThere (name, false);

    return names;
}

bool validDeviceName (const juce::String& name)
{
    return (name.containsIgnoreCase ("Kelvo") && name.containsIgnoreCase ("Pro"))
        || (name.containsIgnoreCase ("norvik") && name.containsIgnoreCase ("midi"));
}
} // namespace DeviceHelpers

//==============================================================================
DeviceSelectComponent::DeviceSelectComponent()
    : DeviceSelectComponent (tesk::MidiPortSystem::get().getOutputNames())
{
}

DeviceSelectComponent::DeviceSelectComponent (const juce::StringArray& portNames)
{
    setName ("DeviceSelectComponent");

    addAndMakeVisible (connectButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (deviceBox);

    connectButton.setComponentID ("connectButton");
    cancelButton.setComponentID ("cancelButton");
    deviceBox.setComponentID ("deviceBox");

    deviceBox.addItemList (DeviceHelpers::filterDeviceNames (portNames), 1);
    deviceBox.setTextWhenNoChoicesAvailable (TRANS ("No KelvoPro MIDI output found"));
    deviceBox.setTextWhenNothingSelected (TRANS ("No KelvoPro MIDI output found"));
    deviceBox.setSelectedItemIndex (0, juce::dontSendNotification);
    lastSelectedDevice = deviceBox.getText();

    // With nothing to choose, Connect could only do nothing; say so by disabling it.
    connectButton.setEnabled (deviceBox.getNumItems() > 0);

    connectButton.addListener (this);
    cancelButton.addListener (this);
    deviceBox.addListener (this);

    setSize (300, 200);
}

DeviceSelectComponent::~DeviceSelectComponent()
{
    connectButton.removeListener (this);
    cancelButton.removeListener (this);
    deviceBox.removeListener (this);
}

void DeviceSelectComponent::resized()
{
    deviceBox.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);

    auto row = getLocalBounds().removeFromBottom (30).translated (-10, -10);
    cancelButton.setBounds (row.removeFromRight (100));
    connectButton.setBounds (row.removeFromRight (100));
}

void DeviceSelectComponent::buttonClicked (juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (button == &cancelButton)
    {
        if (dialog != nullptr)
            dialog->closeButtonPressed();
    }
    else if (button == &connectButton)
    {
        if (DeviceHelpers::validDeviceName (deviceBox.getText()) && dialog != nullptr)
            dialog->exitModalState (1);
    }
}

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &deviceBox)
        lastSelectedDevice = deviceBox.getText();
}
