#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvik
{

/** The content of the "Which Product Is It?" dialog: the products by name in a combo box,
    OK and Cancel. A device waiting in its loader cannot say what it is, so the user does. */
class ProductSelectComponent final : public juce::Component, public juce::Button::Listener
{
public:
    /** Lists the products in the order given, `preselected` chosen (the first when it is not
        among them). */
    ProductSelectComponent (const juce::Array<int>& productIds, int preselected);

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    /** The chosen product's id; 0 when the list is empty. */
    int getSelectedProductId() const { return productBox.getSelectedId(); }

private:
    juce::ComboBox productBox;
    juce::TextButton cancelButton { "Cancel" }, okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProductSelectComponent)
};

} // namespace norvik
