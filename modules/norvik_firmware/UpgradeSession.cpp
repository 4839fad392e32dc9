#include "norvik_firmware/UpgradeSession.h"

#include "norvik_core/DeviceHelpers.h"
#include "norvik_firmware/CatalogueService.h"
#include "norvik_firmware/FirmwareNames.h"
#include "platform/PreciseSleep.h"
#include "platform/PrivateFolder.h"

#include <utility>

namespace norvik
{

UpgradeSession::UpgradeSession (int id, bool online, UpgradeQuestions& q, UpgradeView& v, tesk::MidiPortSystem& p,
                                const UpgradeOptions& o)
    : questions (q),
      view (v),
      ports (p),
      productId (id),
      initialProductId (id),
      product (id),
      firmwares (online ? juce::ValueTree ("firmwares") : juce::ValueTree()),
      onlineMode (online),
      defaultOnlineMode (online),
      options (o)
{
    updateButtonEnablement();
}

UpgradeSession::~UpgradeSession()
{
    resetDevicesInUpgradeMode();
    handler.reset();
}

void UpgradeSession::resetDevicesInUpgradeMode()
{
    const auto outputs = ports.getOutputNames();
    const auto reset = withChecksum (midiReset);

    for (int i = 0; i < outputs.size(); ++i)
    {
        if (! DeviceHelpers::validDeviceName (outputs[i], true))
            continue;

        if (auto output = ports.openOutput (i))
        {
            for (const auto byte : reset)
            {
                tesk::sleepPrecisely (2);
                output->sendMessageNow (carrierFor (byte));
            }

            tesk::sleepPrecisely (10);
        }
    }
}

void UpgradeSession::ensureHandler()
{
    if (handler == nullptr)
        handler = std::make_unique<MidiInputHandler> (*this, ports, options.macMajor);
}

//==============================================================================
void UpgradeSession::updateProgress (int step)
{
    {
        const juce::ScopedLock sl (lock);

        if (step < 0)
        {
            currentStep = -1;
            progress = 0.0;
        }
        else
        {
            progress = (step + 1) / (double) UpgradeHelpers::numSteps;
            currentStep = step;
        }

        updateButtonEnablement();
    }

    view.upgradeStateChanged();
}

void UpgradeSession::updateButtonEnablement()
{
    const juce::ScopedLock sl (lock);

    const int enabledCount = currentStep < 0 ? 1 : (currentStep <= 4 ? currentStep + 2 : 0);

    for (int i = 0; i < UpgradeHelpers::numSteps; ++i)
        stepEnabled[(size_t) i] = i < enabledCount;
}

void UpgradeSession::protectUI (bool shouldProtect)
{
    {
        const juce::ScopedLock sl (lock);
        stepEnabled.fill (! shouldProtect);
    }

    view.upgradeStateChanged();
}

void UpgradeSession::setStepEnabled (int step, bool enabled)
{
    {
        const juce::ScopedLock sl (lock);
        if (juce::isPositiveAndBelow (step, UpgradeHelpers::numSteps))
            stepEnabled[(size_t) step] = enabled;
    }

    view.upgradeStateChanged();
}

bool UpgradeSession::isStepEnabled (int step) const
{
    const juce::ScopedLock sl (lock);
    return juce::isPositiveAndBelow (step, UpgradeHelpers::numSteps) && stepEnabled[(size_t) step];
}

double UpgradeSession::getProgress() const
{
    const juce::ScopedLock sl (lock);
    return progress;
}

int UpgradeSession::getCurrentStep() const
{
    const juce::ScopedLock sl (lock);
    return currentStep;
}

void UpgradeSession::setPartialProgress (int done, int total)
{
    {
        const juce::ScopedLock sl (lock);
        // The last block's count runs past the image's end; the bar stops at its end rather
        // than turning into the framework's "unknown progress" animation.
        progress = juce::jlimit (0.0, 1.0, 0.8 + (total > 0 ? (double) done / (double) total : 0.0) * 0.2);
    }

    view.upgradeStateChanged();
}

void UpgradeSession::setTitleSuffix (const juce::String& suffix)
{
    view.setWindowTitle (suffix.isEmpty() ? getWindowName() : getWindowName() + ": " + suffix);
}

void UpgradeSession::toggleOnlineMode()
{
    onlineMode = ! onlineMode;
    view.setWindowTitle (getWindowName() + (options.testMode ? "." : "") + (onlineMode ? "" : " [M]"));
}

void UpgradeSession::toggleTestMode()
{
    options.testMode = ! options.testMode;
    view.setWindowTitle (getWindowName() + (options.testMode ? "." : ""));
}

//==============================================================================
juce::StringArray UpgradeSession::loaderPortsAmong (const juce::StringArray& inputNames)
{
    juce::StringArray loaders;
    for (const auto& name : inputNames)
        if (DeviceHelpers::looksLikeUpgradePort (name))
            loaders.addIfNotAlreadyThere (name);
    return loaders;
}

juce::StringArray UpgradeSession::findLoaderPorts (tesk::MidiPortSystem& midiPorts)
{
    return loaderPortsAmong (midiPorts.getInputNames());
}

bool UpgradeSession::offerRecovery()
{
    // One reading of the ports: a port that comes or goes between two readings would make the
    // loaders look like the only device when they are not, or the other way round.
    const auto inputs = DeviceHelpers::getDeviceNames (false, ports);
    const auto loaders = loaderPortsAmong (inputs);

    // Only when nothing else answers: a loader beside a working device is that device's business.
    if (loaders.isEmpty() || inputs.size() != loaders.size())
        return false;

    askToRecover (loaders[0]);
    return true;
}

void UpgradeSession::askToRecover (const juce::String& loaderPort)
{
    if (questions.askOkCancel ("Firmware Upgrade", "A device is waiting in its firmware loader. Recover it?"))
        recoverOn (loaderPort);
}

juce::Result UpgradeSession::recoverOn (const juce::String& loaderPort)
{
    const auto cancelled = juce::Result::fail ("The recovery was cancelled.");

    juce::Array<int> products;
    for (const int id : Product::allKnownIds())
        if (! Product (id).isUnknown())
            products.add (id);

    const auto chosen = questions.chooseProduct (products, product.isUnknown() ? initialProductId : productId);
    if (! chosen.has_value())
        return cancelled;

    if (! startRecovery (*chosen, loaderPort))
        return juce::Result::fail ("Could not open the loader's port " + loaderPort.quoted() + ".");

    if (isUploadCancelled() || ! doStep4())
    {
        // Nothing was sent: the loader keeps waiting, and may be recovered again.
        handler->stop();
        upgradeDeviceName = {};
        updateProgress (-1);
        return cancelled;
    }

    return doStep5();
}

bool UpgradeSession::startRecovery (int id, const juce::String& loaderPort)
{
    if (! Product::isKnownId (id) || Product (id).isUnknown())
    {
        questions.showAlert (AlertKind::warning, "Firmware Upgrade", "Unknown product id " + juce::String (id) + ".");
        return false;
    }

    // The handler takes the product id when it is made: a handler for another product goes.
    if (handler != nullptr && handler->get_pid() != id)
        handler.reset();

    productId = id;
    product = Product (id);
    deviceName = {};
    onlineMode = defaultOnlineMode;
    setTitleSuffix (product.getName());

    if (! openLoader (loaderPort, true))
    {
        updateProgress (-1);
        return false;
    }

    upgradeDeviceName = loaderPort;
    updateProgress (2);
    setStepEnabled (0, false);
    setStepEnabled (1, false);
    return true;
}

juce::Result UpgradeSession::tryAgain()
{
    // retryPort is only set once a handler exists, and a handler, once made, is only ever
    // replaced (startRecovery), never left null.
    if (! canTryAgain() || handler->getProgramSize() == 0)
        return juce::Result::fail ("There is no failed upload to repeat.");

    // A fresh connect: the loader's ports are opened anew, and the same image goes again.
    upgradeDeviceName = std::exchange (retryPort, {});
    handler->start (upgradeDeviceName);

    if (! handler->isOpen())
    {
        handler->stop();
        deviceState = "The firmware loader's port " + upgradeDeviceName.quoted() + " is gone. Turn the device off and on; "
                      "if it comes back in its loader, recover it.";
        questions.showAlert (AlertKind::warning, "Firmware Upgrade Error", deviceState);
        upgradeDeviceName = {};
        view.upgradeStateChanged();
        return juce::Result::fail (deviceState);
    }

    updateProgress (3);
    return doStep5();
}

bool UpgradeSession::doStep1()
{
    onlineMode = defaultOnlineMode;
    deviceName = {};
    retryPort = {};  // a new upgrade: the failed one is no longer the one to repeat
    updateProgress (-1);

    for (int pass = 1; pass <= noInputPasses; ++pass)
    {
        if (! DeviceHelpers::getDeviceNames (false, ports).isEmpty())
            break;

        for (int i = 0; i < 100; ++i)
            juce::Thread::sleep (options.pauses.noInputPassMs / 100);

        view.waitingForPorts (pass);
    }

    if (offerRecovery())
        return false;

    const auto chosen = questions.choosePort (UpgradeQuestions::PortPurpose::device);

    if (! chosen.has_value())
    {
        setTitleSuffix ({});
        return false;
    }

    // A loader chosen among other ports: the same offer, for that port.
    if (! options.testMode && DeviceHelpers::looksLikeUpgradePort (*chosen))
    {
        askToRecover (*chosen);
        return false;
    }

    deviceName = *chosen;
    product = Product::fromDeviceName (deviceName);
    productId = (int) product;

    if (! product.isUnknown())
    {
        setTitleSuffix (product.getName());
        updateProgress (0);
        return true;
    }

    if (options.testMode)
    {
        productId = initialProductId;
        product = Product (initialProductId);
        setTitleSuffix (product.getName());
        updateProgress (0);
        return true;
    }

    // A loader port never gets here: outside test mode it was offered for recovery above.
    questions.showAlert (AlertKind::information, "Firmware Upgrade", "This device is not able to be upgraded by this software.");
    return false;
}

bool UpgradeSession::doStep2()
{
    updateProgress (0);

    auto output = ports.openOutputNamed (deviceName);
    if (output == nullptr)
        return false;

    // The request goes out twice, and products 101 to 104 also get its 8-byte form each time:
    // their firmware generations differ in which form they listen for.
    for (int i = 0; i < 2; ++i)
    {
        output->sendMessageNow (makeFirmwareUpgradeRequest (productId));

        if (productId >= 101 && productId <= 104)
            output->sendMessageNow (makeFirmwareUpgradeRequestX (productId, 8));
    }

    updateProgress (1);
    juce::Thread::sleep (options.pauses.afterRequestMs);
    return true;
}

bool UpgradeSession::doStep3()
{
    updateProgress (1);
    juce::Thread::sleep (options.pauses.beforeActivateMs);
    ensureHandler();
    setStepEnabled (0, false);
    setStepEnabled (1, false);

    bool opened = false;

    if (const auto chosen = questions.choosePort (UpgradeQuestions::PortPurpose::loader))
    {
        upgradeDeviceName = *chosen;

        if (options.testMode || DeviceHelpers::looksLikeUpgradePort (upgradeDeviceName))
        {
            if (openLoader (upgradeDeviceName, false))
            {
                updateProgress (2);
                setStepEnabled (0, false);
                opened = true;
            }
        }
        else
        {
            questions.showAlert (AlertKind::warning, "Step 3", "Please select the unit \"Norvik firmware upgrade\"");
        }
    }

    if (! opened)
    {
        updateProgress (1);
        setStepEnabled (0, true);
    }

    return opened;
}

bool UpgradeSession::openLoader (const juce::String& port, bool closeOnFailure)
{
    ensureHandler();
    handler->start (port);

    if (handler->isOpen())
        return true;

    // A recovery lets go of whatever half of the loader did open before saying so; step 3
    // leaves it to the next attempt's start, which closes it first.
    if (closeOnFailure)
        handler->stop();

    questions.showAlert (AlertKind::information, "Midi Device", "Could not open the selected MIDI input device: " + port);
    return false;
}

bool UpgradeSession::doStep4()
{
    if (stepFourRunning)
        return false;

    const UpgradeHelpers::ScopedFlag running (stepFourRunning);

    updateProgress (2);
    setStepEnabled (0, false);
    setStepEnabled (1, false);
    ensureHandler();

    bool loaded = false;

    if (onlineMode)
    {
        firmwares = juce::ValueTree ("firmwares");
        lastFetchResult = Product::fetchAvailableFirmwares ((int) product, firmwares, options.catalogueLimits);

        if (firmwares.getNumChildren() > 0)
        {
            loaded = loadFromServer();
        }
        else
        {
            // Say why before the file chooser opens, rather than opening it unexplained.
            questions.showAlert (AlertKind::information, "Select Version",
                                 (lastFetchResult.failed()
                                      ? "The firmware server could not be reached (" + lastFetchResult.getErrorMessage() + ")."
                                      : "The firmware server offers no firmware for the " + product.getName() + ".")
                                   + "\nChoose a firmware file instead.");
            loaded = loadFromFile();
        }
    }
    else
    {
        loaded = loadFromFile();
    }

    if (loaded)
    {
        updateProgress (3);
        setStepEnabled (0, false);
        setStepEnabled (1, false);
    }

    return loaded;
}

bool UpgradeSession::loadFromServer()
{
    const auto index = questions.chooseVersion (firmwares);
    if (! index.has_value() || ! juce::isPositiveAndBelow (*index, firmwares.getNumChildren()))
        return false;

    // An image that is not the one the catalogue published must never reach the device. An
    // entry may publish no checksum; one that publishes an empty or broken one is not trusted.
    const auto entry = firmwares.getChild (*index);
    const auto published = FirmwareList::publishedSha256 (entry);

    if (FirmwareList::publishesSha256 (entry) && ! FirmwareList::isSha256 (published))
    {
        questions.showAlert (AlertKind::warning, "Firmware Donwload",
                             "The catalogue's checksum for this firmware is not a valid SHA-256 value, so the firmware "
                             "was not downloaded. Please try again later, or load a firmware file from disk.");
        return false;
    }

    // The image waits for the device in a folder of its own, gone when this step ends, however
    // it ends.
    tesk::PrivateFolder folder ("tesk-firmware-");
    if (! folder.isValid())
    {
        questions.showAlert (AlertKind::warning, "Firmware Donwload",
                             "Could not download firmware file (" + folder.getStatus().getErrorMessage() + ")");
        return false;
    }

    firmwareFile = folder.file ("firmware.bin");

    const auto address = FirmwareList::downloadAddress (firmwares, *index);
    const auto downloaded = FirmwareDownload::downloadWhileDispatching (address, firmwareFile, options.downloadLimits);

    if (downloaded.failed())
    {
        questions.showAlert (AlertKind::warning, "Firmware Donwload", "Could not download firmware file");
        return false;
    }

    if (FirmwareList::publishesSha256 (entry))
    {
        if (const auto check = checkSha256 (firmwareFile, published); check.failed())
        {
            questions.showAlert (AlertKind::warning, "Firmware Donwload", check.getErrorMessage());
            return false;
        }
    }

    handler->openProgram (firmwareFile);
    return true;
}

bool UpgradeSession::loadFromFile()
{
    const auto chosen = questions.chooseFile (firmwareFile);
    if (! chosen.has_value())
        return false;

    firmwareFile = *chosen;

    if (! isValidFirmwareName (firmwareNameOf (firmwareFile), (unsigned int) handler->get_pid()))
    {
        questions.showAlert (AlertKind::warning, "Load File", "Not the matching firmware!");
        return false;
    }

    handler->openProgram (firmwareFile);
    return true;
}

juce::Result UpgradeSession::doStep5()
{
    updateProgress (3);
    setStepEnabled (0, false);
    setStepEnabled (1, false);
    ensureHandler();

    protectUI (true);

    const auto result = handler->sendProgram();
    handler->stop();
    juce::Thread::sleep (options.pauses.afterUploadMs);

    view.uploadFinished (result);

    if (result.wasOk())
    {
        questions.showAlert (AlertKind::information, "Firmware Upgrade Success", "Your firmware has been upgraded!");
        juce::Thread::sleep (options.pauses.afterSuccessMs);
        updateProgress (4);
    }
    else
    {
        questions.showAlert (AlertKind::warning, "Firmware Upgrade Error", result.getErrorMessage());
    }

    juce::Thread::sleep (options.pauses.beforeUnprotectMs);
    protectUI (false);
    updateProgress (-1);
    juce::Thread::sleep (options.pauses.afterUploadEndMs);

    // Broken off, the device waits in its loader on the same port: the same image may go again.
    if (result.failed() && findLoaderPorts().contains (upgradeDeviceName) && handler->getProgramSize() > 0)
    {
        retryPort = upgradeDeviceName;
        deviceState = "The device is still in its firmware loader, with no working firmware. "
                      "Try again uploads the same firmware once more; do not turn it off meanwhile.";
    }
    else
    {
        retryPort = {};
        deviceState = result.wasOk() ? juce::String ("The device restarted with its new firmware.")
                                     : juce::String ("The device is no longer in its firmware loader.");
    }

    deviceName = {};
    upgradeDeviceName = {};
    view.upgradeStateChanged();

    return result;
}

} // namespace norvik
