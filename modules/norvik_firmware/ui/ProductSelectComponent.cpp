#include "norvik_firmware/ui/ProductSelectComponent.h"

#include "norvik_core/Product.h"
#include "norvik_firmware/ui/DeviceSelectComponent.h"

namespace norvik
{

ProductSelectComponent::ProductSelectComponent (const juce::Array<int>& productIds, int preselected)
{
    setName ("ProductSelectComponent");

    // The item ids are the product ids themselves; "Unknown" is no answer to the question, and
    // 0 is no item id.
    for (const auto id : productIds)
        if (id != Product::Unknown && id != 0)
            productBox.addItem (Product::getName (id), id);

    if (productBox.indexOfItemId (preselected) >= 0)
        productBox.setSelectedId (preselected, juce::dontSendNotification);
    else
        productBox.setSelectedItemIndex (0, juce::dontSendNotification);

    productBox.setComponentID ("product");
    addAndMakeVisible (productBox);

    DeviceSelectComponent::addButtons (*this, *this, okButton, cancelButton);
}

void ProductSelectComponent::resized()
{
    DeviceSelectComponent::layOut (getLocalBounds(), productBox, okButton, cancelButton);
}

void ProductSelectComponent::buttonClicked (juce::Button* button)
{
    DeviceSelectComponent::endDialog (*this, button, okButton, cancelButton);
}

} // namespace norvik
