#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvik
{

/** The content of the "Firmware Version" dialog: the catalogue's entries for the product in a
    combo box, OK and Cancel. */
class FirmwareSelectComponent final : public juce::Component,
                                      public juce::Button::Listener,
                                      public juce::ComboBox::Listener
{
public:
    explicit FirmwareSelectComponent (const juce::ValueTree& firmwares);

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox*) override {}

    /** The index of the chosen entry in the list. */
    int getSelectedIndex() const { return versionBox.getSelectedItemIndex(); }

    /** The server base followed by the chosen entry's path; empty when nothing is chosen. */
    juce::URL getDownloadUrl() const;

private:
    juce::ValueTree firmwares;
    juce::ComboBox versionBox;
    juce::TextButton cancelButton { "Cancel" }, okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareSelectComponent)
};

} // namespace norvik
