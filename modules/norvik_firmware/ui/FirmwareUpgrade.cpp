/*
 * Shows the hub warning if asked, then runs the wizard in a modal dialog and returns that dialog's
 * result.
 */
#include "norvik_firmware/ui/FirmwareUpgrade.h"

#include "norvik_firmware/ui/FirmwareUpgradeComponent.h"

namespace norvik
{

bool FirmwareUpgrade::displayWarningAboutHUBs()
{
    return juce::AlertWindow::showOkCancelBox (
        juce::MessageBoxIconType::WarningIcon, "Firmware Upgrader about to start",
        "\n* IMPORTANT WARNING! *\n\nFAILURE TO FOLLOW THESE INSTRUCTIONS COULD DAMAGE YOUR DEVICE!!\n\n"
        "- Connect ONLY the device you want to update\n- Make sure the power supply is connected (if any)\n"
        "- Connect device directly to computer (no hub)\n- Do not touch device during firmware update",
        {}, {}, nullptr, nullptr);
}

int FirmwareUpgrade::runWizardDialogModal (int productId, juce::Component* centreAround, bool showHubWarning, bool onlineMode,
                                           tesk::MidiPortSystem& ports)
{
    // Cancel on the warning returns 0 without opening the wizard.
    if (showHubWarning && ! displayWarningAboutHUBs())
        return 0;

    juce::DialogWindow::LaunchOptions options;
    // The dialog owns the wizard component and deletes it when the dialog closes.
    options.content.setOwned (new FirmwareUpgradeComponent (productId, onlineMode, ports));
    options.dialogTitle = getWindowName();
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    // This blocks until the dialog closes, then returns its result.
    return options.runModal();
}

} // namespace norvik
