/*
 * Lists the MIDI device names in a combo box and keeps the user's choice across refreshes. A
 * PortsWatch registered on the port system posts a refill to the message thread whenever the ports
 * change, and holds a SafePointer so that a refill arriving after the component is gone does
 * nothing. lastSelectedDevice is the one record of the choice: the refill and the combo box
 * listener both set it. The static helpers give the other choosers the same buttons, geometry and
 * OK (1) or Cancel ending.
 */
#include "norvik_firmware/ui/DeviceSelectComponent.h"

#include "norvik_core/DeviceHelpers.h"
#include "platform/MidiPorts.h"

namespace norvik
{

DeviceSelectComponent::DeviceSelectComponent (tesk::MidiPortSystem& p) : ports (p)
{
    setName ("DeviceSelectComponent");

    // The list is filled once before the watch starts listening, so the first list does not wait
    // for a port change.
    showPorts();
    portsWatch = std::make_unique<PortsWatch> (*this, ports);
    deviceBox.addListener (this);
    deviceBox.setComponentID ("device");
    addAndMakeVisible (deviceBox);

    addButtons (*this, *this, okButton, cancelButton);
}

void DeviceSelectComponent::addButtons (juce::Component& chooser, juce::Button::Listener& listener, juce::Button& ok,
                                        juce::Button& cancel)
{
    for (auto* button : { &ok, &cancel })
    {
        button->addListener (&listener);
        chooser.addAndMakeVisible (button);
    }

    ok.setComponentID ("ok");
    cancel.setComponentID ("cancel");
    chooser.setSize (300, 200);
}

void DeviceSelectComponent::endDialog (juce::Component& chooser, juce::Button* clicked, juce::Button& ok, juce::Button& cancel)
{
    auto* dialog = chooser.findParentComponentOfClass<juce::DialogWindow>();

    // A chooser that is not inside a dialog ignores its buttons.
    if (dialog == nullptr)
        return;

    // Cancel ends the dialog as its close button would, with result 0. OK ends it with 1. Any
    // other button does nothing.
    if (clicked == &cancel)
        dialog->closeButtonPressed();
    else if (clicked == &ok)
        dialog->exitModalState (1);
}

void DeviceSelectComponent::showPorts()
{
    const auto names = DeviceHelpers::getDeviceNames (false, ports);
    const auto chosen = lastSelectedDevice;

    deviceBox.clear (juce::dontSendNotification);
    deviceBox.addItemList (names, 1);
    // indexOf gives -1 when the previous choice is no longer listed, and jmax turns that into 0.
    // For example, "A" among {"B", "C"} selects "B".
    deviceBox.setSelectedItemIndex (juce::jmax (0, names.indexOf (chosen)), juce::dontSendNotification);
    // This is read back from the box so the stored choice always matches what is shown.
    lastSelectedDevice = deviceBox.getText();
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
    // The SafePointer is copied into the call, so a component deleted before the call runs is
    // skipped.
    juce::MessageManager::callAsync ([safe = owner]
    {
        if (safe != nullptr)
            safe->showPorts();
    });
}

void DeviceSelectComponent::layOut (juce::Rectangle<int> bounds, juce::ComboBox& box, juce::Button& ok, juce::Button& cancel)
{
    box.setBounds (8, bounds.getHeight() / 2 - 24, bounds.getWidth() - 16, 24);

    // The 30-pixel bottom strip is shifted 10 left and up. Cancel takes its right 100 pixels and
    // OK the 100 before that: at 300 by 200, Cancel spans x 190 to 290 and OK 90 to 190.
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
