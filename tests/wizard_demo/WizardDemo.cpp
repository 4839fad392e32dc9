// A developer's program that opens the firmware upgrade wizard directly, without the editor:
//   wizard_demo [--product ID] [--manual] [--no-hub-warning]
// With TESK_MIDI=simulated it talks to the simulated KelvoPro X; with TESK_SIM_STATE=loader as
// well, that device waits in its firmware loader and the wizard offers to recover it as it opens.

#include <juce_gui_basics/juce_gui_basics.h>

#include "norvik_firmware/ui/FirmwareUpgrade.h"
#include "norvik_core/Product.h"
#include "simulator/SimulatedMidiPorts.h"


namespace
{
class WizardDemoApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Firmware Wizard Demo"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        const auto args = getCommandLineParameterArray();
        const int productIndex = args.indexOf ("--product");
        const int productId = productIndex >= 0 ? args[productIndex + 1].getIntValue() : (int) norvik::Product::KelvoProX;
        const bool online = ! args.contains ("--manual");
        const bool hubWarning = ! args.contains ("--no-hub-warning");

        // The wizard runs modal loops of its own; the application's loop only has to end after it.
        ports = tesk::choosePortSystem ({});
        const int result = norvik::FirmwareUpgrade::runWizardDialogModal (productId, nullptr, hubWarning, online, *ports);
        setApplicationReturnValue (result);
        quit();
    }

    void shutdown() override { ports.reset(); }

private:
    std::unique_ptr<tesk::MidiPortSystem> ports;
};
}

START_JUCE_APPLICATION (WizardDemoApplication)
