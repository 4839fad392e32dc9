/*
 * Answers each of the upgrade's questions with a blocking dialog centred on the wizard. The port,
 * version and product choosers are built on the stack and shown through runDialog, and each is
 * read only after its window has closed. File choice and alerts use the framework's own file
 * chooser and alert boxes. A dialog that ends with any result but 1 gives std::nullopt, the "no
 * answer" the session gets on cancel.
 */
#include "norvik_firmware/ui/WizardDialogs.h"

#include "norvik_firmware/ui/DeviceSelectComponent.h"
#include "norvik_firmware/ui/FirmwareSelectComponent.h"
#include "norvik_firmware/ui/ProductSelectComponent.h"

namespace norvik
{
namespace
{
    // The return after the switch covers any value outside the three named kinds.
    juce::MessageBoxIconType iconFor (AlertKind kind)
    {
        switch (kind)
        {
            case AlertKind::information: return juce::MessageBoxIconType::InfoIcon;
            case AlertKind::warning:     return juce::MessageBoxIconType::WarningIcon;
            case AlertKind::plain:       return juce::MessageBoxIconType::NoIcon;
        }
        return juce::MessageBoxIconType::NoIcon;
    }
}

WizardDialogs::WizardDialogs (juce::Component& c, tesk::MidiPortSystem& p) : owner (c), ports (p) {}

int WizardDialogs::runDialog (juce::Component& content, const juce::String& title)
{
    juce::DialogWindow::LaunchOptions options;
    // The content is the caller's stack object, so the window must not delete it; runModal blocks,
    // so the chooser outlives the window and can be read afterwards.
    options.content.setNonOwned (&content);
    options.dialogTitle = title;
    options.componentToCentreAround = &owner;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    // Blocks until the window leaves its modal state, and returns the code it ended with.
    return options.runModal();
}

std::optional<juce::String> WizardDialogs::choosePort (PortPurpose)
{
    DeviceSelectComponent chooser (ports);

    // Only 1 counts as confirmed; any other result leaves the chooser's selection unread.
    if (runDialog (chooser, "Choose Your Norvik Device") != 1)
        return std::nullopt;

    return chooser.getLastSelectedDevice();
}

std::optional<int> WizardDialogs::chooseVersion (const juce::ValueTree& firmwares)
{
    FirmwareSelectComponent chooser (firmwares);

    if (runDialog (chooser, "Firmware Version") != 1)
        return std::nullopt;

    return chooser.getSelectedIndex();
}

std::optional<juce::File> WizardDialogs::chooseFile (const juce::File& startingAt)
{
    // Opens at `startingAt` and lists only .bin files.
    juce::FileChooser chooser ("Choose The Firmware File", startingAt, "*.bin");

    // False when the user cancels the chooser.
    if (! chooser.browseForFileToOpen())
        return std::nullopt;

    return chooser.getResult();
}

void WizardDialogs::showAlert (AlertKind kind, const juce::String& title, const juce::String& text)
{
    // Blocks until the box is dismissed.
    juce::AlertWindow::showMessageBox (iconFor (kind), title, text, {}, &owner);
}

bool WizardDialogs::askOkCancel (const juce::String& title, const juce::String& text)
{
    // True only when OK is pressed.
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, text, {}, {}, &owner, nullptr);
}

std::optional<int> WizardDialogs::chooseProduct (const juce::Array<int>& productIds, int preselected)
{
    ProductSelectComponent chooser (productIds, preselected);

    // An empty product list still lets the user press OK, but its selected id is then 0, so that
    // also gives no answer.
    if (runDialog (chooser, "Which Product Is It?") != 1 || chooser.getSelectedProductId() == 0)
        return std::nullopt;

    return chooser.getSelectedProductId();
}

} // namespace norvik
