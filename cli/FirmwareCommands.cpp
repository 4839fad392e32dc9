// Firmware commands of the tesk tool: identify a product from its port name, list the
// catalogue server's firmware for a product, upgrade a device through the same steps as the
// editor's wizard, answered from the command line, and recover a device left in its loader.

#include "cli/Commands.h"
#include "cli/UpgradeProgress.h"

#include "norvik_core/DeviceHelpers.h"
#include "norvik_firmware/CatalogueService.h"
#include "norvik_firmware/FirmwareImage.h"
#include "norvik_firmware/FirmwareNames.h"
#include "norvik_firmware/UpgradeSession.h"
#include "platform/Console.h"
#include "platform/MidiPorts.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <iostream>

namespace tesk::cli
{
namespace
{
    std::atomic<bool> interruptRequested { false };

    // Product ids are below the catalogue's "unknown product" (2000).
    constexpr int lastProductId = norvik::Product::Unknown - 1;

    //==============================================================================
    int runIdentify (const juce::StringArray& args, Tool& tool)
    {
        const Arguments arguments (args, {});
        if (! arguments.ok())
            return usageError (arguments.getError());

        if (arguments.positionals().size() != 1)
            return usageError ("identify takes one port name");

        const auto product = norvik::Product::fromDeviceName (arguments.positionals()[0]);
        printLine (juce::String ((int) product) + "\t" + terminalText (product.getName()) + "\tupgrade id "
                   + juce::String (norvik::pid2Upgpid ((int) product)));

        if (product.isUnknown())
            return failure ("no known product presents a port named " + arguments.positionals()[0].quoted());

        return exitOk;
    }

    //==============================================================================
    int runFirmwareList (const juce::StringArray& args, Tool& tool)
    {
        const Arguments arguments (args, {}, { "--json" });
        if (! arguments.ok())
            return usageError (arguments.getError());

        const auto productId = arguments.positionals().size() == 1 ? wholeNumber (arguments.positionals()[0], 1, lastProductId)
                                                                   : std::nullopt;
        if (! productId.has_value())
            return usageError ("firmware list takes one product id, a whole number from 1 to " + juce::String (lastProductId)
                               + " (e.g. 94)");

        juce::ValueTree firmwares ("firmwares");
        const auto result = norvik::Product::fetchAvailableFirmwares (*productId, firmwares);

        if (result.failed())
            return failure (result.getErrorMessage());

        const bool json = arguments.has ("--json");
        juce::Array<juce::var> entries;

        for (int i = 0; i < firmwares.getNumChildren(); ++i)
        {
            const auto entry = firmwares.getChild (i);
            const auto version = entry.getProperty ("version").toString();
            const auto name = norvik::FirmwareList::itemText (entry);
            const auto url = norvik::FirmwareList::downloadAddress (firmwares, i);

            if (! json)
            {
                printLine (terminalText (version) + "\t" + terminalText (name) + "\t" + terminalText (url));
                continue;
            }

            auto* object = new juce::DynamicObject();
            object->setProperty ("version", version);
            object->setProperty ("name", name);
            object->setProperty ("url", url);
            entries.add (juce::var (object));
        }

        if (json)
            printLine (juce::JSON::toString (entries));

        return exitOk;
    }

    //==============================================================================
    /** The firmware named on the command line: a file, or a version from the catalogue server. */
    struct FirmwareSource
    {
        juce::File file;        // none when it comes from the catalogue
        juce::String version;
        bool latest = false;

        bool fromCatalogue() const { return file == juce::File(); }

        static bool isNamedOnce (const Arguments& arguments)
        {
            return (arguments.has ("--file") ? 1 : 0) + (arguments.has ("--latest") ? 1 : 0)
                 + (arguments.has ("--version") ? 1 : 0) == 1;
        }

        static FirmwareSource from (const Arguments& arguments)
        {
            FirmwareSource source;
            if (arguments.has ("--file"))
                source.file = juce::File::getCurrentWorkingDirectory().getChildFile (arguments.get ("--file"));
            source.version = arguments.get ("--version");
            source.latest = arguments.has ("--latest");
            return source;
        }
    };

    /** Everything that can be told of a firmware file before any device is involved: that it is
        there, its size, and, once the product is known, its name. The wizard's file step checks
        the same. Unknown product (productId 0): the name is not checked yet. */
    juce::Result checkFirmwareFile (const FirmwareSource& source, int productId)
    {
        if (source.fromCatalogue())
            return juce::Result::ok();

        const auto& file = source.file;
        if (! file.existsAsFile())
            return juce::Result::fail (file.getFullPathName() + ": no such file");

        const norvik::FirmwareImage image { file.getFileName(), file.getSize(), norvik::versionInFirmwareName (file.getFileName()) };
        return norvik::checkFirmwareImage (image, productId, productId != 0 && ! norvik::Product (productId).isUnknown());
    }

    /** The firmware options upgrade and recover share: exactly one source, and a file that can be
        an image at all. exitOk, or the status of the first problem after saying it. */
    int readFirmwareSource (const juce::String& command, const Arguments& arguments, FirmwareSource& source)
    {
        if (! FirmwareSource::isNamedOnce (arguments))
            return usageError (command + " needs exactly one of --file FW.bin, --latest, --version V");

        source = FirmwareSource::from (arguments);

        // Refused here, before the device is asked into its loader.
        if (const auto checked = checkFirmwareFile (source, 0); checked.failed())
            return failure (checked.getErrorMessage());

        return exitOk;
    }

    /** Polls the MIDI inputs until one is `wanted`, dispatching messages in between: a device takes
        a moment to show a new port. Empty when none has come within waitMs, or on Ctrl-C. */
    juce::String waitForPort (tesk::MidiPortSystem& ports, const std::function<bool (const juce::String&)>& wanted, int waitMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) waitMs;

        for (;;)
        {
            for (const auto& name : norvik::DeviceHelpers::getDeviceNames (false, ports))
                if (wanted (name))
                    return name;

            if (interruptRequested || juce::Time::getMillisecondCounter() >= deadline)
                return {};

            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        }
    }

    constexpr int exitInterrupted = 130;

    /** Runs an upgrade with Ctrl-C turned into a request to stop: the upload then tells the device
        to restart. Whatever `upgrade` makes is gone before the usual handling comes back, so its
        session's last word to the device is not cut short. */
    int runInterruptible (const std::function<int()>& upgrade)
    {
        interruptRequested = false;
        const int status = [&]
        {
            const ScopedInterruptHandler interruptions (interruptRequested);
            return upgrade();
        }();

        if (interruptRequested)
        {
            std::cerr << "tesk: interrupted" << std::endl;
            return exitInterrupted;
        }

        return status;
    }

    //==============================================================================
    /** Answers the upgrade's questions from the command line and shows its state on the terminal. */
    class TerminalUpgrade final : public norvik::UpgradeQuestions,
                                  public norvik::UpgradeView
    {
    public:
        static constexpr int loaderWaitMs = 15000;

        TerminalUpgrade (tesk::MidiPortSystem& p, juce::String port, FirmwareSource firmware)
            : ports (p), portName (std::move (port)), source (std::move (firmware)),
              progress (isTerminal (stderr), [] (const juce::String& text) { std::cerr << text << std::flush; })
        {
        }

        void setSession (norvik::UpgradeSession& s) { session = &s; }

        /** The exit status of a step that failed, saying why when the session has not. */
        int failed() const
        {
            return problem.isNotEmpty() ? failure (problem) : exitFailure;
        }

        std::optional<juce::String> choosePort (PortPurpose purpose) override
        {
            if (purpose == PortPurpose::device)
            {
                const auto inputs = norvik::DeviceHelpers::getDeviceNames (false, ports);
                if (! inputs.contains (portName))
                {
                    problem = "there is no MIDI input port named " + portName.quoted() + "; ports: "
                              + (inputs.isEmpty() ? juce::String ("none") : inputs.joinIntoString (", "));
                    return std::nullopt;
                }
                return portName;
            }

            // The device takes a moment to come back as its loader. Once Ctrl-C is pressed, no
            // loader is looked for: the upgrade stops here.
            if (! interruptRequested)
                if (const auto loader = waitForPort (ports, norvik::DeviceHelpers::looksLikeUpgradePort, loaderWaitMs); loader.isNotEmpty())
                    return loader;

            problem = interruptRequested ? juce::String ("interrupted")
                                         : "the device did not show its \"Norvik firmware upgrade\" port within "
                                               + juce::String (loaderWaitMs / 1000) + " s; "
                                               "turn it off and on, then try again";
            return std::nullopt;
        }

        std::optional<int> chooseVersion (const juce::ValueTree& firmwares) override
        {
            const int index = source.latest ? norvik::FirmwareList::indexOfLatest (firmwares)
                                            : norvik::FirmwareList::indexOfVersion (firmwares, source.version);
            if (index < 0)
            {
                juce::StringArray versions;
                for (const auto& entry : firmwares)
                    versions.add (entry.getProperty ("version").toString());

                problem = "the firmware server has no version " + source.version.quoted() + " for this product; it has "
                          + versions.joinIntoString (", ");
                return std::nullopt;
            }

            printLine ("Firmware: " + terminalText (norvik::FirmwareList::itemText (firmwares.getChild (index))));
            return index;
        }

        std::optional<juce::File> chooseFile (const juce::File&) override
        {
            if (source.fromCatalogue())
            {
                // Online mode, and the catalogue had nothing to offer.
                problem = "the firmware server offered nothing to install: "
                          + (session != nullptr ? session->getLastFetchResult().getErrorMessage() : juce::String())
                          + " (use --file to install a file from disk)";
                return std::nullopt;
            }
            return source.file;
        }

        void showAlert (norvik::AlertKind kind, const juce::String& title, const juce::String& text) override
        {
            progress.endLine();
            (kind == norvik::AlertKind::warning ? std::cerr : std::cout) << title << ": " << terminalText (asOneLine (text)) << std::endl;
        }

        /** A window's alert on one line: its paragraphs as sentences one after the other. */
        static juce::String asOneLine (const juce::String& text)
        {
            juce::String line;
            for (auto paragraph : juce::StringArray::fromLines (text))
            {
                paragraph = paragraph.trim();
                if (paragraph.isEmpty())
                    continue;

                if (line.isNotEmpty())
                    line << (juce::String (".!?:").containsChar (line.getLastCharacter()) ? " " : ". ");
                line << paragraph;
            }
            return line;
        }

        /** What to run next, in place of the wizard's buttons: a device left in its loader is
            recovered with the same firmware. */
        norvik::UpgradeState::NextSteps nextSteps() const override
        {
            const auto productId = session != nullptr ? session->getProductId() : 0;
            const auto recover = "run tesk recover --product " + juce::String (productId) + " " + sourceArguments();

            norvik::UpgradeState::NextSteps next;
            next.tryAgain = recover;
            next.tryAgainNothingErased = "run tesk upgrade again";  // told to restart as the tool ends, it runs its firmware
            next.recover = recover;
            next.startAgain = "run tesk upgrade again";
            next.chooseAnotherFile = "name another file with --file";
            return next;
        }

        /** The firmware as it was named on the command line. */
        juce::String sourceArguments() const
        {
            if (source.latest)
                return "--latest";

            if (source.fromCatalogue())
                return "--version " + source.version;

            const auto path = source.file.getRelativePathFrom (juce::File::getCurrentWorkingDirectory());
            return "--file " + (path.containsChar (' ') ? path.quoted() : path);
        }

        /** Asks nothing: the command line has said what to do. What the wizard would ask (which
            file goes to which device, say) is printed as it stands. */
        bool askOkCancel (const juce::String&, const juce::String& text) override
        {
            progress.endLine();
            printLine (text);
            return true;
        }

        std::optional<int> chooseProduct (const juce::Array<int>&, int) override
        {
            // A recovery from the command line names its product itself.
            problem = "a device waits in its firmware loader; recover it with tesk recover --product PID";
            return std::nullopt;
        }

        void setWindowTitle (const juce::String&) override {}

        // The progress line follows the blocks, not the session's overall share of its steps.
        void upgradeStateChanged() override {}

        void waitingForPorts (int pass) override
        {
            printLine ("Waiting for MIDI input ports (" + juce::String (pass) + ")");
        }

        void uploadPhaseChanged (norvik::UploadPhase phase) override
        {
            progress.phaseChanged (norvik::UpgradeHelpers::headingFor (phase).trimCharactersAtEnd ("."));
        }

        void blockWritten (int done, int total) override
        {
            progress.blockWritten (done, total);
        }

        void uploadFinished (const juce::Result&) override
        {
            progress.endLine();
        }

    private:
        tesk::MidiPortSystem& ports;
        const juce::String portName;
        const FirmwareSource source;
        UploadProgress progress;
        norvik::UpgradeSession* session = nullptr;
        juce::String problem;
    };

    //==============================================================================
    int runUpgrade (const juce::StringArray& args, Tool& tool)
    {
        const Arguments arguments (args, { "--port", "--file", "--version" }, { "--latest" });
        if (! arguments.ok())
            return usageError (arguments.getError());

        if (! arguments.positionals().isEmpty())
            return usageError ("unexpected argument " + arguments.positionals()[0].quoted());

        if (! arguments.has ("--port"))
            return usageError ("upgrade needs --port NAME");

        FirmwareSource source;
        if (const int status = readFirmwareSource ("upgrade", arguments, source); status != exitOk)
            return status;

        // The port tells the product before anything is sent: a file for another product is
        // refused here, not once the device waits in its loader.
        const auto named = norvik::Product::fromDeviceName (arguments.get ("--port"));
        if (const auto fits = checkFirmwareFile (source, (int) named); fits.failed())
            return failure (fits.getErrorMessage());

        return runInterruptible ([&]
        {
            TerminalUpgrade terminal (tool.ports(), arguments.get ("--port"), source);
            norvik::UpgradeSession session (norvik::Product::Unknown, source.fromCatalogue(), terminal, terminal, tool.ports());
            terminal.setSession (session);
            session.setCancelFlag (&interruptRequested);

            if (! session.doStep1())
                return terminal.failed();

            printLine ("Device: " + session.getProduct().getName() + " on " + terminalText (session.getDeviceName().quoted()));

            if (! session.doStep2())
                return failure ("could not open the MIDI output port " + session.getDeviceName().quoted());

            if (interruptRequested || ! session.doStep3())
                return terminal.failed();

            printLine ("Loader: " + terminalText (session.getUpgradeDeviceName().quoted()));

            if (interruptRequested || ! session.doStep4())
                return terminal.failed();

            if (interruptRequested)
                return exitFailure;

            return session.doStep5().wasOk() ? exitOk : exitFailure;
        });
    }

    //==============================================================================
    /** The loader port to recover on: the one asked for, or the only one there is. */
    juce::Result chooseLoaderPort (tesk::MidiPortSystem& ports, const Arguments& arguments, juce::String& port)
    {
        const auto loaders = norvik::UpgradeSession::findLoaderPorts (ports);

        if (arguments.has ("--port"))
        {
            port = arguments.get ("--port");

            if (! norvik::DeviceHelpers::looksLikeUpgradePort (port))
                return juce::Result::fail (port.quoted() + " is not a firmware loader's port; a device in its normal mode "
                                           "is upgraded with tesk upgrade --port " + port.quoted());

            if (! loaders.contains (port))
                return juce::Result::fail ("there is no firmware loader port named " + port.quoted() + "; loader ports: "
                                           + (loaders.isEmpty() ? juce::String ("none") : loaders.joinIntoString (", ")));
            return juce::Result::ok();
        }

        if (loaders.isEmpty())
            return juce::Result::fail ("no device waits in its firmware loader: there is no \"Norvik firmware upgrade\" port. "
                                       "Check that the device is connected and turned on; a device in its normal mode "
                                       "is upgraded with tesk upgrade --port NAME");

        if (loaders.size() > 1)
        {
            juce::StringArray quoted;
            for (const auto& name : loaders)
                quoted.add (name.quoted());

            return juce::Result::fail ("several devices wait in their firmware loader (" + quoted.joinIntoString (", ")
                                       + "); choose one with --port NAME");
        }

        port = loaders[0];
        return juce::Result::ok();
    }

    /** The port a recovered product presents once it runs its firmware again; empty when it has not
        come back within the wait. */
    juce::String waitForNormalPort (tesk::MidiPortSystem& ports, const norvik::Product& product, int waitMs)
    {
        return waitForPort (ports, [&] (const juce::String& name)
        {
            return ! norvik::DeviceHelpers::looksLikeUpgradePort (name) && (int) norvik::Product::fromDeviceName (name) == (int) product;
        }, waitMs);
    }

    int runRecover (const juce::StringArray& args, Tool& tool)
    {
        const Arguments arguments (args, { "--product", "--port", "--file", "--version" }, { "--latest" });
        if (! arguments.ok())
            return usageError (arguments.getError());

        if (! arguments.positionals().isEmpty())
            return usageError ("unexpected argument " + arguments.positionals()[0].quoted());

        if (! arguments.has ("--product"))
            return usageError ("recover needs --product PID, the product id of the device in its loader");

        const auto idText = arguments.get ("--product").trim();
        const auto id = wholeNumber (idText, 0, lastProductId);
        const norvik::Product product (id.value_or (norvik::Product::Unknown));

        if (! id.has_value() || ! norvik::Product::isKnownId (*id) || product.isUnknown())
        {
            juce::StringArray ids;
            for (const auto id : norvik::Product::allKnownIds())
                if (id != norvik::Product::Unknown)
                    ids.add (juce::String (id));

            return usageError ("unknown product id " + idText.quoted() + "; known ids: " + ids.joinIntoString (", "));
        }

        // Everything that can be refused is refused before a session exists: a session resets
        // every loader when it ends, and a refusal must leave the device as it was.
        FirmwareSource source;
        if (const int status = readFirmwareSource ("recover", arguments, source); status != exitOk)
            return status;

        if (const auto fits = checkFirmwareFile (source, (int) product); fits.failed())
            return failure (fits.getErrorMessage());

        juce::String loaderPort;
        if (const auto chosen = chooseLoaderPort (tool.ports(), arguments, loaderPort); chosen.failed())
            return failure (chosen.getErrorMessage());

        return runInterruptible ([&]
        {
            TerminalUpgrade terminal (tool.ports(), {}, source);
            norvik::UpgradeSession session ((int) product, source.fromCatalogue(), terminal, terminal, tool.ports());
            terminal.setSession (session);
            session.setCancelFlag (&interruptRequested);

            printLine ("Device: " + product.getName() + " in its firmware loader on " + terminalText (loaderPort.quoted()));

            if (! session.startRecovery ((int) product, loaderPort))
                return terminal.failed();

            if (interruptRequested || ! session.doStep4())
                return terminal.failed();

            if (interruptRequested || session.doStep5().failed())
                return exitFailure;

            // The loader confirmed; its normal port coming back tells the user it is usable again.
            constexpr int restartWaitMs = 10000;
            if (const auto normalPort = waitForNormalPort (tool.ports(), product, restartWaitMs); normalPort.isNotEmpty())
                printLine ("Device: " + product.getName() + " back on " + terminalText (normalPort.quoted()));
            else
                printLine ("The " + product.getName() + " has not shown its normal port yet; if it does not, turn it off and on.");

            return exitOk;
        });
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
        "tesk firmware list PID [--json]",
        "List the firmware the catalogue server offers for a product id",
        "Prints one line per firmware: version, name and download address, tab-separated.\n"
        "--json prints a JSON array instead, in the same order, of objects with the fields\n"
        "\"version\", \"name\" and \"url\".\n"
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
        "A file that is empty, under 512 bytes, over 63,487 bytes or named otherwise than the\n"
        "product's firmware is refused before anything is sent. Before the upload the tool\n"
        "prints what it writes where, as the editor's wizard asks it, without waiting.\n"
        "A failure says its cause, where the device stands and what to run next.\n"
        "Progress goes to stderr: one line redrawn in place on a terminal, otherwise a line per\n"
        "phase and per tenth of the blocks.\n"
        "Ctrl-C during the upload tells the device to restart before the tool exits.\n"
        "Exits 0 only when the device confirmed the upgrade.",
        runUpgrade });

    const CommandRegistration recoverCommand ({
        "recover",
        "tesk recover --product PID (--file FW.bin | --latest | --version V) [--port NAME]",
        "Install firmware on a device that waits in its firmware loader",
        "  --product PID    the product id of the device: 94 for the KelvoPro X, 130 for the XS\n"
        "  --file FW.bin    install this firmware file (its name must fit the product)\n"
        "  --latest         install the highest version the catalogue server offers\n"
        "  --version V      install this version from the catalogue server\n"
        "  --port NAME      the loader's port, when more than one \"Norvik firmware upgrade\" port is present\n\n"
        "For a device that shows only its loader's port, as after an upgrade that broke off. The\n"
        "file is checked before anything is sent. Progress and Ctrl-C as with tesk upgrade.\n"
        "Exits 0 only when the device confirmed the new firmware.",
        runRecover });
}
}
