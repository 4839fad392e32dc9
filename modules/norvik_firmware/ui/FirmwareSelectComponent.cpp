/*
 * Shows a private copy of the firmware list, one combo item per child with IDs from 1, and
 * preselects the first entry. The buttons, layout and dialog ending come from
 * DeviceSelectComponent's helpers.
 */
#include "norvik_firmware/ui/FirmwareSelectComponent.h"

#include "norvik_firmware/ui/DeviceSelectComponent.h"
#include "norvik_firmware/CatalogueService.h"

namespace norvik
{

FirmwareSelectComponent::FirmwareSelectComponent (const juce::ValueTree& list)
    : firmwares (list.createCopy())
{
    setName ("DeviceSelectComponent");

    for (int i = 0; i < firmwares.getNumChildren(); ++i)
        versionBox.addItem (FirmwareList::itemText (firmwares.getChild (i)), i + 1);

    versionBox.setSelectedItemIndex (0, juce::dontSendNotification);
    versionBox.addListener (this);
    versionBox.setComponentID ("version");
    addAndMakeVisible (versionBox);

    DeviceSelectComponent::addButtons (*this, *this, okButton, cancelButton);
}

void FirmwareSelectComponent::resized()
{
    DeviceSelectComponent::layOut (getLocalBounds(), versionBox, okButton, cancelButton);
}

void FirmwareSelectComponent::buttonClicked (juce::Button* button)
{
    DeviceSelectComponent::endDialog (*this, button, okButton, cancelButton);
}

juce::URL FirmwareSelectComponent::getDownloadUrl() const
{
    const auto address = FirmwareList::downloadAddress (firmwares, getSelectedIndex());
    // An empty address gives an empty URL rather than one built from nothing.
    return address.isEmpty() ? juce::URL() : juce::URL (address);
}

} // namespace norvik
