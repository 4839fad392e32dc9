/*
 * Fills a chooser with the acceptable MIDI output names and lets Connect end the enclosing modal
 * dialog only when the name is valid. The list-based constructor builds the chooser. The
 * port-system constructor delegates to it, then reselects the chosen name and starts a PortsWatch,
 * which posts a refill to the message thread on each port change. lastSelectedDevice holds the
 * chooser's current name across every refill.
 */
#include "editor/DeviceSelectComponent.h"

#include "norvik_core/DeviceHelpers.h"
#include "platform/MidiPorts.h"

using norvik::DeviceHelpers;

//==============================================================================
DeviceSelectComponent::DeviceSelectComponent (tesk::MidiPortSystem& ports, const juce::String& chosen)
    : DeviceSelectComponent (ports.getOutputNames())
{
    // The delegated constructor already filled the chooser with no name chosen, so the chosen name
    // is set here and the list is filled again to select it.
    lastSelectedDevice = chosen;
    showPorts (ports.getOutputNames());

    portsWatch = std::make_unique<PortsWatch> (*this, ports);
}

DeviceSelectComponent::PortsWatch::PortsWatch (DeviceSelectComponent& o, tesk::MidiPortSystem& p) : owner (&o), ports (p)
{
    ports.addPortsListener (this);
}

DeviceSelectComponent::PortsWatch::~PortsWatch()
{
    ports.removePortsListener (this);
}

void DeviceSelectComponent::PortsWatch::midiPortsChanged()
{
    // The refill runs later on the message thread; if the dialog is gone by then, the SafePointer
    // is null and nothing is done.
    juce::MessageManager::callAsync ([safe = owner, &system = ports]
    {
        if (safe != nullptr)
            safe->showPorts (system.getOutputNames());
    });
}

void DeviceSelectComponent::showPorts (const juce::StringArray& portNames)
{
    const auto names = DeviceHelpers::filterDeviceNames (portNames);
    const auto chosen = lastSelectedDevice;

    deviceBox.clear (juce::dontSendNotification);
    deviceBox.addItemList (names, 1);
    // A name no longer listed gives indexOf -1, so the first entry is selected: with names A and B
    // and chosen name C, A is shown and becomes the chosen name. No notification is sent, so the
    // next line sets the chosen name directly.
    deviceBox.setSelectedItemIndex (juce::jmax (0, names.indexOf (chosen)), juce::dontSendNotification);
    lastSelectedDevice = deviceBox.getText();
    connectButton.setEnabled (deviceBox.getNumItems() > 0);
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

    deviceBox.setTextWhenNoChoicesAvailable (TRANS ("No KelvoPro MIDI output found"));
    deviceBox.setTextWhenNothingSelected (TRANS ("No KelvoPro MIDI output found"));

    // With nothing to choose, Connect could only do nothing; showPorts says so by disabling it.
    showPorts (portNames);

    connectButton.addListener (this);
    cancelButton.addListener (this);
    deviceBox.addListener (this);

    setSize (300, 200);
}

DeviceSelectComponent::~DeviceSelectComponent()
{
    portsWatch.reset();
    connectButton.removeListener (this);
    cancelButton.removeListener (this);
    deviceBox.removeListener (this);
}

void DeviceSelectComponent::resized()
{
    deviceBox.setBounds (8, getHeight() / 2 - 24, getWidth() - 16, 24);

    // In a 300 by 200 panel the bottom strip runs from x -10 to 290 and y 160 to 190: Cancel takes
    // x 190 to 290 and Connect x 90 to 190.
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
        // Without a valid name or an enclosing dialog, Connect does nothing.
        if (DeviceHelpers::validDeviceName (deviceBox.getText()) && dialog != nullptr)
            dialog->exitModalState (1);
    }
}

void DeviceSelectComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &deviceBox)
        lastSelectedDevice = deviceBox.getText();
}
