#include "norvik_firmware/UpgradeSession.h"

#include "norvik_core/DeviceHelpers.h"
#include "norvik_firmware/CatalogueService.h"
#include "norvik_firmware/FirmwareNames.h"
#include "platform/PreciseSleep.h"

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
    // The process-wide switches follow the session's options.
    bTest = options.testMode;
    _mac_major = options.macMajor;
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
        handler = std::make_unique<MidiInputHandler> (*this, ports);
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
    bTest = options.testMode;
    view.setWindowTitle (getWindowName() + (options.testMode ? "." : ""));
}

//==============================================================================
bool UpgradeSession::doStep1()
{
    onlineMode = defaultOnlineMode;
    deviceName = {};
    updateProgress (-1);

    for (int pass = 1; pass <= noInputPasses; ++pass)
    {
        if (! DeviceHelpers::getDeviceNames (false, ports).isEmpty())
            break;

        for (int i = 0; i < 100; ++i)
            juce::Thread::sleep (options.pauses.noInputPassMs / 100);

        view.waitingForPorts (pass);
    }

    const auto chosen = questions.choosePort (UpgradeQuestions::PortPurpose::device);

    if (! chosen.has_value())
    {
        setTitleSuffix ({});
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

    questions.showAlert (AlertKind::information, "Firmware Upgrade",
                         DeviceHelpers::looksLikeUpgradePort (deviceName)
                             ? "It looks like your device is already in firmware upgrade mode. \n"
                               "Please turn off and turn on the device and try again."
                             : "This device is not able to be upgraded by this software.");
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
            handler->start (upgradeDeviceName);

            if (handler->isOpen())
            {
                updateProgress (2);
                setStepEnabled (0, false);
                opened = true;
            }
            else
            {
                questions.showAlert (AlertKind::information, "Midi Device",
                                     "Could not open the selected MIDI input device: " + upgradeDeviceName);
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
        lastFetchResult = Product::fetchAvailableFirmwares ((int) product, firmwares);

        loaded = firmwares.getNumChildren() > 0 ? loadFromServer() : loadFromFile();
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

    const juce::TemporaryFile temporary;
    firmwareFile = temporary.getFile();

    const auto address = FirmwareList::downloadAddress (firmwares, *index);
    const auto downloaded = FirmwareDownload::downloadWhileDispatching (address, firmwareFile);

    if (downloaded.failed())
    {
        questions.showAlert (AlertKind::warning, "Firmware Donwload", "Could not download firmware file");
        return false;
    }

    // An image that is not the one the catalogue published must never reach the device.
    const auto published = FirmwareList::publishedSha256 (firmwares.getChild (*index));
    if (published.isNotEmpty())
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

    deviceName = {};
    upgradeDeviceName = {};

    return result;
}

} // namespace norvik
