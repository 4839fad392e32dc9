/*
 * Maps the wizard's step numbers 0 to 4 and the upload phases to the button names, instructions
 * and headings it shows. descriptionForStep builds its text from buttonNameForStep, so renaming a
 * button also changes the instruction that names it. Step 3's name and wording depend on online
 * mode.
 */
#include "norvik_firmware/UpgradeHelpers.h"

namespace norvik::UpgradeHelpers
{

juce::String buttonNameForStep (int step, bool onlineMode)
{
    switch (step)
    {
        case 0: return "Connect";
        case 1: return "Erase";
        case 2: return "Activate";
        case 3: return onlineMode ? "Select Version" : "Load File";
        case 4: return "Upgrade";
        // A step outside 0 to 4 gets this name, and descriptionForStep gives that step an empty
        // text.
        default: return "Invalid Step";
    }
}

juce::String descriptionForStep (int step, bool onlineMode)
{
    const auto button = buttonNameForStep (step, onlineMode);

    switch (step)
    {
        case 0: return "Please connect your Norvik device and click \"" + button + "\" button to create the connection.";
        case 1: return "Click \"" + button + "\" button to enter into \"Firmware upgrade mode\".";
        case 2: return "Click \"" + button + "\" button to activate the \"Firmware upgrade mode\".";
        case 3:
            // The online text writes "Select Version" out rather than using `button`, though both
            // say the same.
            if (onlineMode)
                return "Click \"Select Version\", the process will automatically search for the most up to date "
                       "firmware for your device at our website.";

            return "Download the latest firmware on \"" + juce::String (makerWebsite)
                   + "\", then click the \"Load File\" button to browse the firmware file.";
        case 4: return "Click \"" + button + "\" to start the file upload process.";
        default: return {};
    }
}

juce::String headingFor (UploadPhase phase)
{
    switch (phase)
    {
        case UploadPhase::connecting: return "Connecting...";
        case UploadPhase::erasing:    return "Erasing...";
        case UploadPhase::installing: return "Installing...";
        // Resetting shares the default branch, so any phase not listed also shows "Resetting...".
        case UploadPhase::resetting:
        default:                      return "Resetting...";
    }
}

} // namespace norvik::UpgradeHelpers
