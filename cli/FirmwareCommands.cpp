// Firmware commands of the tesk tool: identify a product from its port name, list the
// catalogue server's firmware for a product, and upgrade a device through the same steps as
// the editor's wizard, answered from the command line.

#include "cli/Commands.h"

#include "norvik_core/DeviceHelpers.h"
#include "norvik_firmware/CatalogueService.h"
#include "norvik_firmware/FirmwareNames.h"
#include "norvik_firmware/UpgradeSession.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <unistd.h>

namespace tesk::cli
{
namespace
{
    std::atomic<bool> interruptRequested { false };

    void onInterrupt (int)
    {
        interruptRequested = true;
    }

    //==============================================================================
    int runIdentify (const juce::StringArray& args)
    {
        const Arguments arguments (args, {});
        if (! arguments.ok())
            return usageError (arguments.getError());

        if (arguments.positionals().size() != 1)
            return usageError ("identify takes one port name");

        const auto product = norvik::Product::fromDeviceName (arguments.positionals()[0]);
        printLine (juce::String ((int) product) + "\t" + product.getName() + "\tupgrade id "
                   + juce::String (norvik::pid2Upgpid ((int) product)));

        if (product.isUnknown())
            return failure ("no known product presents a port named " + arguments.positionals()[0].quoted());

        return exitOk;
    }

    //==============================================================================
    int runFirmwareList (const juce::StringArray& args)
    {
        const Arguments arguments (args, {});
        if (! arguments.ok())
            return usageError (arguments.getError());

        if (arguments.positionals().size() != 1 || ! arguments.positionals()[0].trim().containsOnly ("-0123456789"))
            return usageError ("firmware list takes one product id (a number, e.g. 94)");

        const int productId = arguments.positionals()[0].getIntValue();
        juce::ValueTree firmwares ("firmwares");
        const auto result = norvik::Product::fetchAvailableFirmwares (productId, firmwares);

        if (result.failed())
            return failure (result.getErrorMessage());

        for (int i = 0; i < firmwares.getNumChildren(); ++i)
        {
            const auto entry = firmwares.getChild (i);
            printLine (entry.getProperty ("version").toString() + "\t" + norvik::FirmwareList::itemText (entry)
                       + "\t" + norvik::FirmwareList::downloadAddress (firmwares, i));
        }

        return exitOk;
    }

    //==============================================================================
    /** Answers the upgrade's questions from the command line and shows its state on the terminal. */
    class TerminalUpgrade final : public norvik::UpgradeQuestions,
                                  public norvik::UpgradeView
    {
    public:
        static constexpr int loaderWaitMs = 15000;

        TerminalUpgrade (juce::String port, juce::File file, juce::String version, bool latest)
            : portName (std::move (port)), firmwareFile (std::move (file)), wantedVersion (std::move (version)),
              wantLatest (latest), drawsBar (::isatty (STDERR_FILENO) == 1)
        {
        }

        void setSession (norvik::UpgradeSession& s) { session = &s; }

        std::optional<juce::String> choosePort (PortPurpose purpose) override
        {
            if (purpose == PortPurpose::device)
            {
                const auto inputs = norvik::DeviceHelpers::getDeviceNames (false);
                if (! inputs.contains (portName))
                {
                    problem = "there is no MIDI input port named " + portName.quoted() + "; ports: "
                              + (inputs.isEmpty() ? juce::String ("none") : inputs.joinIntoString (", "));
                    return std::nullopt;
                }
                return portName;
            }

            // The device takes a moment to come back as its loader.
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) loaderWaitMs;

            while (! interruptRequested && juce::Time::getMillisecondCounter() < deadline)
            {
                for (const auto& name : norvik::DeviceHelpers::getDeviceNames (false))
                    if (norvik::DeviceHelpers::looksLikeUpgradePort (name))
                        return name;

                juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
            }

            problem = interruptRequested ? juce::String ("interrupted")
                                         : "the device did not show its \"Norvik firmware upgrade\" port within "
                                               + juce::String (loaderWaitMs / 1000) + " s; "
                                               "turn it off and on, then try again";
            return std::nullopt;
        }

        std::optional<int> chooseVersion (const juce::ValueTree& firmwares) override
        {
            const int index = wantLatest ? norvik::FirmwareList::indexOfLatest (firmwares)
                                         : norvik::FirmwareList::indexOfVersion (firmwares, wantedVersion);
            if (index < 0)
            {
                juce::StringArray versions;
                for (const auto& entry : firmwares)
                    versions.add (entry.getProperty ("version").toString());

                problem = "the firmware server has no version " + wantedVersion.quoted() + " for this product; it has "
                          + versions.joinIntoString (", ");
                return std::nullopt;
            }

            printLine ("Firmware: " + norvik::FirmwareList::itemText (firmwares.getChild (index)));
            return index;
        }

        std::optional<juce::File> chooseFile (const juce::File&) override
        {
            if (firmwareFile == juce::File())
            {
                // Online mode, and the catalogue had nothing to offer.
                problem = "the firmware server offered nothing to install: "
                          + (session != nullptr ? session->getLastFetchResult().getErrorMessage() : juce::String())
                          + " (use --file to install a file from disk)";
                return std::nullopt;
            }
            return firmwareFile;
        }

        void showAlert (norvik::AlertKind kind, const juce::String& title, const juce::String& text) override
        {
            endBar();
            (kind == norvik::AlertKind::warning ? std::cerr : std::cout) << title << ": " << text << std::endl;
        }

        bool askOkCancel (const juce::String& title, const juce::String& text) override
        {
            showAlert (norvik::AlertKind::information, title, text);
            return true;
        }

        std::optional<int> chooseProduct (const juce::Array<int>&, int) override
        {
            // A recovery from the command line names its product itself.
            problem = "a device waits in its firmware loader; recover it with tesk recover --product PID";
            return std::nullopt;
        }

        void setWindowTitle (const juce::String&) override {}

        void waitingForPorts (int pass) override
        {
            printLine ("Waiting for MIDI input ports (" + juce::String (pass) + ")");
        }

        void uploadPhaseChanged (norvik::UploadPhase phase) override
        {
            endBar();
            uploading = true;
            printLine (norvik::UpgradeHelpers::headingFor (phase));
        }

        void blockWritten (int, int) override {}

        void uploadFinished (const juce::Result&) override
        {
            endBar();
            uploading = false;
        }

        void upgradeStateChanged() override
        {
            if (session == nullptr || ! uploading)
                return;

            const int percent = juce::roundToInt (session->getProgress() * 100.0);
            if (percent == lastPercent)
                return;

            lastPercent = percent;

            if (drawsBar)
            {
                constexpr int width = 40;
                const int filled = juce::jlimit (0, width, percent * width / 100);
                std::cerr << "\r[" << juce::String::repeatedString ("#", filled)
                          << juce::String::repeatedString (" ", width - filled) << "] " << percent << "%" << std::flush;
                barShown = true;
            }
            else if (percent / 10 != lastTens)
            {
                lastTens = percent / 10;
                printLine (juce::String (percent) + "%");
            }
        }

        const juce::String& getProblem() const { return problem; }

    private:
        void endBar()
        {
            if (barShown)
                std::cerr << std::endl;
            barShown = false;
        }

        const juce::String portName;
        const juce::File firmwareFile;
        const juce::String wantedVersion;
        const bool wantLatest;
        const bool drawsBar;
        norvik::UpgradeSession* session = nullptr;
        juce::String problem;
        int lastPercent = -1, lastTens = -1;
        bool barShown = false, uploading = false;
    };

    int runUpgrade (const juce::StringArray& args)
    {
        const Arguments arguments (args, { "--port", "--file", "--version" }, { "--latest" });
        if (! arguments.ok())
            return usageError (arguments.getError());

        if (! arguments.positionals().isEmpty())
            return usageError ("unexpected argument " + arguments.positionals()[0].quoted());

        if (! arguments.has ("--port"))
            return usageError ("upgrade needs --port NAME");

        const int sources = (arguments.has ("--file") ? 1 : 0) + (arguments.has ("--latest") ? 1 : 0)
                          + (arguments.has ("--version") ? 1 : 0);
        if (sources != 1)
            return usageError ("upgrade needs exactly one of --file FW.bin, --latest, --version V");

        juce::File file;
        if (arguments.has ("--file"))
        {
            file = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.get ("--file"));
            const auto size = file.getSize();

            // Refused here, before the device is asked into its loader.
            if (! file.existsAsFile() || size < norvik::minimumImageSize || size > norvik::maximumImageSize)
                return failure (norvik::MidiInputHandler::textWrongFile() + " (" + file.getFullPathName() + ": "
                                + (file.existsAsFile() ? juce::String (size) + " bytes; an image has 512 to 63487"
                                                       : juce::String ("no such file")) + ")");
        }

        interruptRequested = false;
        const auto previousHandler = std::signal (SIGINT, onInterrupt);

        TerminalUpgrade terminal (arguments.get ("--port"), file, arguments.get ("--version"), arguments.has ("--latest"));
        int status = exitFailure;

        {
            norvik::UpgradeSession session (norvik::Product::Unknown, ! arguments.has ("--file"), terminal, terminal);
            terminal.setSession (session);
            session.setCancelFlag (&interruptRequested);

            status = [&]
            {
                if (! session.doStep1())
                    return terminal.getProblem().isNotEmpty() ? failure (terminal.getProblem()) : exitFailure;

                printLine ("Device: " + session.getProduct().getName() + " on " + session.getDeviceName().quoted());

                if (file != juce::File()
                    && ! norvik::isValidFirmwareName (norvik::firmwareNameOf (file), (unsigned int) session.getProductId()))
                    return failure ("Not the matching firmware! (" + file.getFileName() + " is not a firmware file for the "
                                    + session.getProduct().getName() + ")");

                if (! session.doStep2())
                    return failure ("could not open the MIDI output port " + session.getDeviceName().quoted());

                if (interruptRequested || ! session.doStep3())
                    return terminal.getProblem().isNotEmpty() ? failure (terminal.getProblem()) : exitFailure;

                printLine ("Loader: " + session.getUpgradeDeviceName().quoted());

                if (interruptRequested || ! session.doStep4())
                    return terminal.getProblem().isNotEmpty() ? failure (terminal.getProblem()) : exitFailure;

                if (interruptRequested)
                    return exitFailure;

                return session.doStep5().wasOk() ? exitOk : exitFailure;
            }();
        }

        std::signal (SIGINT, previousHandler);

        if (interruptRequested)
        {
            std::cerr << "tesk: interrupted" << std::endl;
            return 130;
        }

        return status;
    }

    const CommandRegistration identifyCommand ({
        "identify",
        "tesk identify NAME",
        "Tell which product presents a MIDI port of this name",
        "Prints the product id, its name and the id its upgrade mode answers to.\n"
        "Exits 1 when no known product presents such a port.",
        runIdentify });

    const CommandRegistration firmwareListCommand ({
        "firmware list",
        "tesk firmware list PID",
        "List the firmware the catalogue server offers for a product id",
        "Prints one line per firmware: version, name and download address.\n"
        "The server is TESK_FIRMWARE_SERVER (a base address ending in /) when set, otherwise\n"
        "the one the tool was built with. Only https:// servers are contacted.",
        runFirmwareList });

    const CommandRegistration upgradeCommand ({
        "upgrade",
        "tesk upgrade --port NAME (--file FW.bin | --latest | --version V)",
        "Upgrade the firmware of the device on a MIDI port",
        "  --port NAME      the MIDI port of the device, in its normal mode\n"
        "  --file FW.bin    install this firmware file (its name must fit the product)\n"
        "  --latest         install the highest version the catalogue server offers\n"
        "  --version V      install this version from the catalogue server\n\n"
        "Identifies the product from the port name, asks the device into its firmware loader,\n"
        "waits for the loader's \"Norvik firmware upgrade\" port, and uploads the image.\n"
        "Ctrl-C during the upload tells the device to restart before the tool exits.\n"
        "Exits 0 only when the device confirmed the upgrade.",
        runUpgrade });
}
}
