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

    for (auto* button : { &okButton, &cancelButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    okButton.setComponentID ("ok");
    cancelButton.setComponentID ("cancel");
    setSize (300, 200);
}

void FirmwareSelectComponent::resized()
{
    DeviceSelectComponent::layOut (getLocalBounds(), versionBox, okButton, cancelButton);
}

void FirmwareSelectComponent::buttonClicked (juce::Button* button)
{
    auto* dialog = findParentComponentOfClass<juce::DialogWindow>();

    if (button == &cancelButton && dialog != nullptr)
        dialog->closeButtonPressed();
    else if (button == &okButton && dialog != nullptr)
        dialog->exitModalState (1);
}

juce::URL FirmwareSelectComponent::getDownloadUrl() const
{
    const auto address = FirmwareList::downloadAddress (firmwares, getSelectedIndex());
    return address.isEmpty() ? juce::URL() : juce::URL (address);
}

} // namespace norvik
