#pragma once

namespace juce { class Component; }
namespace tesk { class MidiPortSystem; }

namespace norvik
{

/** The firmware upgrade wizard, as the editor opens it. */
struct FirmwareUpgrade final
{
    /** Shows the hub warning when asked to (a Cancel there ends it with 0), then runs the
        wizard for a product in a modal dialog centred on `centreAround`. Returns the dialog's
        result, 0 when the user closed it. `onlineMode` chooses the firmware catalogue server
        (true) or a file on disk (false) for the firmware; the devices are found on `ports`. */
    static int runWizardDialogModal (int productId, juce::Component* centreAround, bool showHubWarning, bool onlineMode,
                                     tesk::MidiPortSystem& ports);

    /** The OK/Cancel warning about hubs and power; true for OK. */
    static bool displayWarningAboutHUBs();
};

} // namespace norvik
