#include "norvik_firmware/UpgradeSession.h"

#include "norvik_core/DeviceHelpers.h"
#include "norvik_firmware/CatalogueService.h"
#include "norvik_firmware/FirmwareImage.h"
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
    // The bar is not set here: it follows the state (UpgradeState), which a step that ends
    // does not take back to its start.
    {
        const juce::ScopedLock sl (lock);
        currentStep = step < 0 ? -1 : step;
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
    return state.getProgress();
}

int UpgradeSession::getCurrentStep() const
{
    const juce::ScopedLock sl (lock);
    return currentStep;
}

void UpgradeSession::setPartialProgress (int, int)
{
    // The bar follows the phases and the confirmed blocks (uploadPhaseChanged, blockWritten);
    // the byte count the upload reports as well tells nothing more.
}

void UpgradeSession::uploadPhaseChanged (UploadPhase phase)
{
    {
        const juce::ScopedLock sl (lock);
        state.phaseChanged (phase);
    }

    view.uploadPhaseChanged (phase);
    stateChanged();
}

void UpgradeSession::blockWritten (int blocksDone, int blocksTotal)
{
    {
        const juce::ScopedLock sl (lock);
        state.blockWritten (blocksDone, blocksTotal);
    }

    view.blockWritten (blocksDone, blocksTotal);
    stateChanged();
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
    // Said before it is asked: the line under the steps and the question tell the same.
    state.loaderWaiting (loaderPort);
    stateChanged();

    if (questions.askOkCancel ("Firmware Upgrade", "A device is waiting in its firmware loader. Recover it?"))
        recoverOn (loaderPort);
}

juce::Result UpgradeSession::recoverOn (const juce::String& loaderPort)
{
    const auto cancelled = juce::Result::fail ("The recovery was cancelled.");

    if (state.getStage() != UpgradeState::Stage::loaderWaiting)
    {
        state.loaderWaiting (loaderPort);
        stateChanged();
    }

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
        // A refused file keeps the loader open: Try again asks for another.
        if (state.getStage() == UpgradeState::Stage::fileRefused)
            return juce::Result::fail (getStateLine());

        // Nothing was sent: the loader keeps waiting, and may be recovered again.
        handler->stop();
        upgradeDeviceName = {};
        updateProgress (-1);
        state.loaderWaiting (loaderPort);
        stateChanged();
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
    retryPort = {};
    onlineMode = defaultOnlineMode;
    setTitleSuffix (product.getName());

    if (! openLoader (loaderPort, true))
    {
        updateProgress (-1);
        return false;
    }

    upgradeDeviceName = loaderPort;
    state.inLoader (product.getName(), loaderPort);
    updateProgress (2);
    setStepEnabled (0, false);
    setStepEnabled (1, false);
    return true;
}

bool UpgradeSession::canTryAgain() const
{
    // A refused file: the loader is still open for the next one.
    if (state.needsAnotherFile())
        return handler != nullptr && handler->isOpen();

    return retryPort.isNotEmpty();
}

juce::Result UpgradeSession::tryAgain()
{
    if (! canTryAgain())
        return juce::Result::fail ("There is nothing to try again.");

    if (state.needsAnotherFile())
    {
        if (! doStep4())
            return juce::Result::fail (state.getStage() == UpgradeState::Stage::fileRefused ? getStateLine()
                                                                                             : juce::String ("No file was chosen."));
        return doStep5();
    }

    // A fresh connect: the loader's ports are opened anew, and the same image goes again.
    upgradeDeviceName = std::exchange (retryPort, {});
    handler->start (upgradeDeviceName);

    if (! handler->isOpen())
    {
        handler->stop();
        state.uploadFailed (UploadFailure::portsNotOpen, {}, false);
        questions.showAlert (AlertKind::warning, "Firmware Upgrade Error", getStateLine());
        upgradeDeviceName = {};
        stateChanged();
        return juce::Result::fail (getStateLine());
    }

    return upload (false);
}

bool UpgradeSession::doStep1()
{
    onlineMode = defaultOnlineMode;
    deviceName = {};
    retryPort = {};  // a new upgrade: the failed one is no longer the one to repeat
    state.startOver();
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

    if (product.isUnknown() && options.testMode)
    {
        productId = initialProductId;
        product = Product (initialProductId);
    }

    if (! product.isUnknown())
    {
        setTitleSuffix (product.getName());
        state.deviceFound (product.getName(), deviceName);
        updateProgress (0);
        return true;
    }

    // A loader port never gets here: outside test mode it was offered for recovery above.
    questions.showAlert (AlertKind::information, "Firmware Upgrade",
                         "This device is not able to be upgraded by this software.\n\n" + deviceName.quoted()
                             + " is not the port of a Norvik product this wizard knows. Choose the port of the device to "
                               "upgrade: click \"Connect\" again.");
    return false;
}

bool UpgradeSession::doStep2()
{
    updateProgress (0);

    auto output = ports.openOutputNamed (deviceName);
    if (output == nullptr)
    {
        questions.showAlert (AlertKind::warning, "Step 2",
                             "Could not open the MIDI output " + deviceName.quoted()
                                 + ": the device may have been disconnected. Check its cable, then click \"Connect\" again.");
        return false;
    }

    // The request goes out twice, and products 101 to 104 also get its 8-byte form each time:
    // their firmware generations differ in which form they listen for.
    for (int i = 0; i < 2; ++i)
    {
        output->sendMessageNow (makeFirmwareUpgradeRequest (productId));

        if (productId >= 101 && productId <= 104)
            output->sendMessageNow (makeFirmwareUpgradeRequestX (productId, 8));
    }

    state.requestSent();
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
                state.inLoader (product.getName(), upgradeDeviceName);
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

    questions.showAlert (AlertKind::information, "Midi Device",
                         "Could not open the selected MIDI input device: " + port
                             + "\n\nThe device may not have restarted into its firmware loader yet: wait a moment and "
                               "try again, or turn the device off and on.");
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
            // Say why before the file chooser opens, rather than opening it unexplained. The
            // fetch's own text ends in its own punctuation, if any.
            const auto why = lastFetchResult.getErrorMessage().trim().trimCharactersAtEnd (".!");
            questions.showAlert (AlertKind::information, "Select Version",
                                 (lastFetchResult.failed() ? "The firmware server could not be reached (" + why + ")."
                                                           : "The firmware server offers no firmware for the "
                                                                 + product.getName() + ".")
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
    else
    {
        stateChanged();
    }

    return loaded;
}

FirmwareImage UpgradeSession::describeLoadedImage (const juce::String& shownName, const juce::String& version) const
{
    // The handler stops reading one byte past the largest image: a larger file is told by its own size.
    const auto loaded = (juce::int64) handler->getProgramSize();
    const auto size = loaded > maximumImageSize ? juce::jmax (loaded, firmwareFile.getSize()) : loaded;
    return { shownName, size, version.isNotEmpty() ? version : versionInFirmwareName (shownName) };
}

bool UpgradeSession::loadImage (const juce::File& file, const juce::String& shownName, const juce::String& version,
                                bool checkName, const juce::String& alertTitle)
{
    // What is checked is what was read: the bytes that would go to the device.
    auto refusal = file.existsAsFile() ? juce::Result::ok()
                                       : juce::Result::fail (shownName + " cannot be found. Choose another file.");

    if (refusal.wasOk())
    {
        handler->openProgram (file);
        refusal = checkFirmwareImage (describeLoadedImage (shownName, version), handler->get_pid(), checkName);
    }

    if (refusal.failed())
    {
        // A refused image is never kept, so that nothing can upload it.
        handler->openProgram ({});
        state.fileRefused (refusal.getErrorMessage());
        questions.showAlert (AlertKind::warning, alertTitle, refusal.getErrorMessage());
        return false;
    }

    state.imageReady (describeLoadedImage (shownName, version));
    return true;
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
        questions.showAlert (AlertKind::warning, "Firmware Donwload",
                             "Could not download firmware file\n\n" + downloaded.getErrorMessage()
                                 + "\nCheck the network connection, then click \"Select Version\" again.");
        return false;
    }

    // An image that is not the one the catalogue published must never reach the device; the
    // published value itself was checked to be a SHA-256 before the download.
    if (FirmwareList::publishesSha256 (entry))
    {
        if (const auto check = checkSha256 (firmwareFile, published); check.failed())
        {
            questions.showAlert (AlertKind::warning, "Firmware Donwload",
                                 check.getErrorMessage() + "\nClick \"Select Version\" to download it again.");
            return false;
        }
    }

    // The catalogue chose the file for the product; its name is the catalogue's, not the user's.
    const auto fileName = entry.getProperty ("fw").toString().fromLastOccurrenceOf ("/", false, false);
    const auto shownName = fileName.isNotEmpty() ? fileName : FirmwareList::itemText (entry);
    return loadImage (firmwareFile, shownName, entry.getProperty ("version").toString().trim(), false, "Firmware Donwload");
}

bool UpgradeSession::loadFromFile()
{
    const auto chosen = questions.chooseFile (firmwareFile);
    if (! chosen.has_value())
        return false;

    firmwareFile = *chosen;
    return loadImage (firmwareFile, firmwareFile.getFileName(), {}, true, "Load File");
}

juce::String UpgradeSession::getConfirmation() const
{
    // Where the device was found names it best; a device recovered from its loader has only
    // the loader's port.
    const auto where = deviceName.isNotEmpty() ? "on '" + deviceName + "'"
                                               : "in its firmware loader on '" + upgradeDeviceName + "'";
    return "Write " + state.getImage().describe() + " to the " + product.getName() + " " + where + "?";
}

juce::Result UpgradeSession::doStep5()
{
    return upload (true);
}

juce::Result UpgradeSession::upload (bool askFirst)
{
    updateProgress (3);
    setStepEnabled (0, false);
    setStepEnabled (1, false);
    ensureHandler();

    // Nothing reaches the device before the user has seen what is about to be written where.
    if (askFirst && handler->getProgramSize() > 0 && ! questions.askOkCancel (confirmationTitle, getConfirmation()))
        return juce::Result::fail ("Nothing was written: the upgrade was not confirmed.");

    protectUI (true);
    {
        const juce::ScopedLock sl (lock);
        state.uploadStarted();
    }
    stateChanged();

    const auto result = handler->sendProgram();
    const auto why = handler->getLastFailure();
    handler->stop();
    juce::Thread::sleep (options.pauses.afterUploadMs);

    // Where the device stands now decides what the user is told to do.
    const bool loaderStillThere = result.failed() && findLoaderPorts().contains (upgradeDeviceName);
    {
        const juce::ScopedLock sl (lock);
        if (result.wasOk())
            state.uploadSucceeded();
        else
            state.uploadFailed (why, result.getErrorMessage(), loaderStillThere);
    }

    view.uploadFinished (result);

    if (result.wasOk())
    {
        const auto written = state.describeSuccess();
        questions.showAlert (AlertKind::information, "Firmware Upgrade Success",
                             "Your firmware has been upgraded!\n\n" + written.substring (0, 1).toUpperCase() + written.substring (1));
        juce::Thread::sleep (options.pauses.afterSuccessMs);
        updateProgress (4);
    }
    else
    {
        const auto explained = state.describeFailure (view.nextSteps());
        questions.showAlert (AlertKind::warning, "Firmware Upgrade Error",
                             explained == result.getErrorMessage() ? explained
                                                                   : result.getErrorMessage() + "\n\n" + explained);
    }

    juce::Thread::sleep (options.pauses.beforeUnprotectMs);
    protectUI (false);
    updateProgress (-1);
    juce::Thread::sleep (options.pauses.afterUploadEndMs);

    // Broken off, the device waits in its loader on the same port: the same image may go again.
    retryPort = loaderStillThere && handler->getProgramSize() > 0 ? upgradeDeviceName : juce::String();

    deviceName = {};
    upgradeDeviceName = {};
    stateChanged();

    return result;
}

} // namespace norvik
