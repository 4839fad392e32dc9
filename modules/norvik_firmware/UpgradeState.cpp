/*
 * Tracks where a firmware upgrade stands and turns that into a status line and a progress-bar
 * label. Each event method records its details and moves to a stage. moveTo then recomputes that
 * stage's share of the bar through shareOfStage and never lets the shown share fall. The share
 * climbs through six preparation marks, then follows the block count while installing, up to a
 * restart share just below full, and reaches 1.0 only when done. describe and getProgressText read
 * the same fields, so events must be recorded before either is asked. describeFailure picks its
 * wording from the failure, the phase and whether the loader port remained.
 */
#include "norvik_firmware/UpgradeState.h"

#include "norvik_firmware/UpgradeProtocol.h"

namespace norvik
{
namespace
{
    // The steps that come before the blocks, each a sixth of the preparation's share: the device
    // found, asked into its loader, the loader opened, the image loaded, connected, erased.
    constexpr int preparationMarks = 6;
    // The bar stops at 99% while the device restarts; only a confirmed restart (Stage::done) shows
    // 1.0.
    constexpr double restartShare = 0.99;

    // Mark 3 of 6, for example, gives half of preparationShare.
    double shareOfMark (int mark)
    {
        return UpgradeState::preparationShare * mark / preparationMarks;
    }

    juce::String quoted (const juce::String& port)
    {
        return "'" + port + "'";
    }

    // Truncates rather than rounds, so 0.999 shows as "99%".
    juce::String percent (double share)
    {
        return juce::String ((int) (share * 100.0)) + "%";
    }
}

// Assigning a default-constructed state also resets shown, so this is one of only two places the
// bar can go back.
void UpgradeState::startOver()
{
    *this = UpgradeState();
}

void UpgradeState::moveTo (Stage newStage)
{
    stage = newStage;
    // jmax keeps the bar from moving backwards. For example, a file refused after an image was
    // ready (mark 3 after mark 4) leaves the bar at mark 4.
    shown = juce::jmax (shown, shareOfStage());
}

void UpgradeState::deviceFound (const juce::String& productName, const juce::String& devicePort)
{
    product = productName;
    port = devicePort;
    moveTo (Stage::deviceFound);
}

void UpgradeState::requestSent()
{
    moveTo (Stage::requestSent);
}

void UpgradeState::loaderWaiting (const juce::String& loaderPort)
{
    // A device found on a loader port is not yet identified, so productOrDevice falls back to "the
    // device".
    product = {};
    port = loaderPort;
    moveTo (Stage::loaderWaiting);
}

void UpgradeState::inLoader (const juce::String& productName, const juce::String& loaderPort)
{
    product = productName;
    port = loaderPort;
    // A newly opened loader starts with no image, so a previous one is never described against it.
    image = {};
    moveTo (Stage::inLoader);
}

void UpgradeState::fileRefused (const juce::String& reason)
{
    refusal = reason;
    // Clearing the image stops describe from offering a file that was refused.
    image = {};
    moveTo (Stage::fileRefused);
}

void UpgradeState::imageReady (const FirmwareImage& loaded)
{
    image = loaded;
    refusal = {};
    moveTo (Stage::imageReady);
}

void UpgradeState::uploadStarted()
{
    phase = UploadPhase::connecting;
    blocksDone = 0;
    // Rounds up, so an image three whole blocks plus one byte long counts four blocks.
    // blockWritten later replaces this with the upload's own count.
    blocksTotal = (int) ((image.size + blockDataSize - 1) / blockDataSize);  // until the upload counts them
    failure = UploadFailure::none;
    uploadText = {};
    stage = Stage::uploading;
    // Set directly rather than through moveTo, so a retried upload starts the bar again at mark 4
    // instead of staying where the last attempt stopped.
    shown = shareOfMark (4);
}

void UpgradeState::phaseChanged (UploadPhase newPhase)
{
    phase = newPhase;
    moveTo (Stage::uploading);
}

void UpgradeState::blockWritten (int done, int total)
{
    blocksDone = done;
    // The upload's totals overwrite the estimate made in uploadStarted.
    blocksTotal = total;
    moveTo (Stage::uploading);
}

void UpgradeState::uploadSucceeded()
{
    moveTo (Stage::done);
}

void UpgradeState::uploadFailed (UploadFailure why, const juce::String& text, bool stillInLoader)
{
    failure = why;
    uploadText = text;
    loaderStillThere = stillInLoader;
    // shareOfStage returns shown for a failure, so the bar freezes where it stopped.
    moveTo (Stage::failed);
}

double UpgradeState::shareOfStage() const
{
    switch (stage)
    {
        case Stage::idle:          return 0.0;
        case Stage::deviceFound:   return shareOfMark (1);
        case Stage::requestSent:
        case Stage::loaderWaiting: return shareOfMark (2);
        case Stage::inLoader:
        case Stage::fileRefused:   return shareOfMark (3);
        case Stage::imageReady:    return shareOfMark (4);
        case Stage::done:          return 1.0;
        case Stage::failed:        return shown;  // where it stopped
        case Stage::uploading:     break;
    }

    switch (phase)
    {
        case UploadPhase::connecting: return shareOfMark (4);
        case UploadPhase::erasing:    return shareOfMark (5);
        case UploadPhase::resetting:  return restartShare;
        case UploadPhase::installing: break;
    }

    // blocksDone is clamped into 0..blocksTotal, and a zero total gives 0 instead of dividing by
    // zero. For example, 5 of 20 blocks gives 0.25, so the share is preparationShare plus a
    // quarter of the remaining span up to 0.99.
    const double written = blocksTotal > 0 ? (double) juce::jlimit (0, blocksTotal, blocksDone) / blocksTotal : 0.0;
    return preparationShare + (restartShare - preparationShare) * written;
}

juce::String UpgradeState::productOrDevice() const
{
    return product.isNotEmpty() ? "the " + product : juce::String ("the device");
}

// 3 blocks confirmed of 10 gives "block 4 of 10"; all 10 confirmed gives "block 10 of 10".
juce::String UpgradeState::blockOfTotal() const
{
    // The block on its way: one past those confirmed, the last once all are.
    return "block " + juce::String (juce::jlimit (1, juce::jmax (1, blocksTotal), blocksDone + 1)) + " of "
         + juce::String (blocksTotal);
}

juce::String UpgradeState::describe (const NextSteps& next) const
{
    const auto who = productOrDevice();
    // The capitalised form starts sentences: "the device" becomes "The device".
    const auto Who = who.substring (0, 1).toUpperCase() + who.substring (1);

    switch (stage)
    {
        case Stage::idle:          return "No device yet: connect it and click \"Connect\".";
        case Stage::deviceFound:   return "Found " + who + " on " + quoted (port) + ", running its firmware.";
        case Stage::requestSent:   return Who + " was asked to restart into its firmware loader.";
        case Stage::loaderWaiting: return "A device waits in its firmware loader on " + quoted (port) + ".";
        case Stage::inLoader:      return Who + " waits in its firmware loader on " + quoted (port) + ".";
        // The refusal reason comes first as its own sentence; the loader is still open, so the
        // same device can take another file.
        case Stage::fileRefused:   return refusal + " " + Who + " still waits in its firmware loader.";
        case Stage::imageReady:    return "Ready to write " + image.describe() + " to " + who + " in its firmware loader.";
        case Stage::done:          return "Done: " + describeSuccess();
        case Stage::failed:        return describeFailure (next);
        case Stage::uploading:     break;
    }

    switch (phase)
    {
        case UploadPhase::connecting: return "Connecting to the firmware loader of " + who + "...";
        case UploadPhase::erasing:    return "Erasing the firmware of " + who + "...";
        case UploadPhase::resetting:  return "Restarting " + who + " with its new firmware...";
        case UploadPhase::installing: break;
    }

    return "Writing " + blockOfTotal() + " of " + image.fileName + " to " + who + ". Keep it connected.";
}

juce::String UpgradeState::describeSuccess() const
{
    return productOrDevice() + " restarted with firmware "
         + (image.version.isNotEmpty() ? "version " + image.version + " (" + image.fileName + ")" : image.fileName) + ".";
}

juce::String UpgradeState::describeFailure (const NextSteps& next) const
{
    if (stage != Stage::failed)
        return {};

    const auto who = productOrDevice();
    // The action phrases come from the view's NextSteps, so the wizard and the command-line tool
    // can name their own buttons or commands.
    const auto stillThere = " It is still in its firmware loader: check the cable, then " + next.tryAgain + ".";
    const auto comesBack = " Plug the device in again or turn it on: it comes back in its firmware loader; then "
                           + next.recover + ".";
    // A vanished port means the device must be powered again before it can be recovered from its
    // loader.
    const auto gone = " Its port " + quoted (port) + " is gone." + comesBack;

    switch (failure)
    {
        case UploadFailure::unanswered:
            switch (phase)
            {
                case UploadPhase::connecting:
                    // Nothing was erased yet: the device's own firmware is untouched.
                    return "The firmware loader did not answer the connect request; nothing was erased."
                         + (loaderStillThere ? " It is still in its firmware loader: check the cable, then "
                                                   + next.tryAgainNothingErased + "."
                                             : " Its port " + quoted (port) + " is gone: turn the device off and on, then "
                                               + next.startAgain + ".");
                case UploadPhase::erasing:
                    // The erase may have begun, so unlike a connect failure there is no claim that
                    // the firmware is untouched.
                    return "The device did not confirm the erase of its firmware." + (loaderStillThere ? stillThere : gone);
                case UploadPhase::installing:
                case UploadPhase::resetting:
                    // The same block label shows how far the write got, whether the port remained
                    // or vanished.
                    return (loaderStillThere ? "The device stopped answering at " : "The device went away at ")
                         + blockOfTotal() + "." + (loaderStillThere ? stillThere : gone);
            }
            break;

        case UploadFailure::restartUnconfirmed:
            // The image was fully written, so only a power cycle or another try is suggested,
            // never another file.
            return image.fileName + " is written, but " + who + " did not confirm its restart"
                 + (loaderStillThere ? " and still shows its firmware loader: " + next.tryAgain
                                           + ", or turn it off, wait 5 seconds and turn it on again."
                                     : juce::String (": turn it off, wait 5 seconds and turn it on again."));

        case UploadFailure::portsNotOpen:
            return loaderStillThere ? "The firmware loader's port " + quoted (port) + " could not be opened: " + next.tryAgain + "."
                                    : "The firmware loader's port " + quoted (port) + " is gone." + comesBack;

        case UploadFailure::imageRefused:
            // chooseAnotherFile begins a sentence here, so its first letter is raised.
            return uploadText + " " + next.chooseAnotherFile.substring (0, 1).toUpperCase() + next.chooseAnotherFile.substring (1) + ".";

        // These failures fall through to the upload's own text.
        case UploadFailure::interrupted:
        case UploadFailure::productUnknown:
        case UploadFailure::none:
            break;
    }

    return uploadText;
}

bool UpgradeState::needsAnotherFile() const
{
    // A file can be refused before the upload (fileRefused) or by the upload's own check
    // (imageRefused); either way Try again must ask for another file.
    return stage == Stage::fileRefused || (stage == Stage::failed && failure == UploadFailure::imageRefused);
}

juce::String UpgradeState::getProgressText() const
{
    // Returns an empty label only for idle, so the bar then shows the bare percentage.
    auto label = [this]() -> juce::String
    {
        switch (stage)
        {
            case Stage::idle:          return {};
            case Stage::deviceFound:   return "Device found";
            case Stage::requestSent:   return "Restarting into its loader";
            case Stage::loaderWaiting: return "In its firmware loader";
            case Stage::inLoader:
            case Stage::fileRefused:   return "Loader open";
            case Stage::imageReady:    return "Firmware ready";
            case Stage::done:          return "Done";
            case Stage::failed:
                if (failure == UploadFailure::restartUnconfirmed)
                    return "Written, restart not confirmed";
                // Only a stop during installing has a block worth naming; earlier phases say just
                // "Stopped".
                return phase == UploadPhase::installing ? "Stopped at " + blockOfTotal() : juce::String ("Stopped");
            case Stage::uploading:     break;
        }

        switch (phase)
        {
            case UploadPhase::connecting: return "Connecting";
            case UploadPhase::erasing:    return "Erasing";
            case UploadPhase::resetting:  return "Restarting";
            case UploadPhase::installing: break;
        }

        return "Installing " + blockOfTotal();
    }();

    // The percentage always appears, in brackets when a label precedes it: "Erasing (60%)", or
    // "0%" when idle.
    return label.isEmpty() ? percent (shown) : label + " (" + percent (shown) + ")";
}

} // namespace norvik
