#pragma once

#include "norvik_firmware/FirmwareImage.h"
#include "norvik_firmware/UploadHost.h"

namespace norvik
{

/** How a front end words what the user does next: the wizard's buttons, or the tool's commands. */
struct UpgradeNextSteps
{
    juce::String tryAgain = "press \"Try again\"";
    juce::String tryAgainNothingErased = "press \"Try again\"";
    juce::String recover = "click \"Connect\" to recover it";
    juce::String startAgain = "click \"Connect\"";
    juce::String chooseAnotherFile = "press \"Try again\" to choose another file";
};

/** Where an upgrade stands, as its steps report it, and what is shown of that: the line under
    the wizard's steps and the progress bar's share and label. Every report replaces what an
    earlier one said, so nothing is shown that a later step has made untrue.

    The bar gives the steps before the upload and its first two commands a small fixed share
    (preparationShare) and the blocks the rest; it only moves forward within an attempt. */
class UpgradeState final
{
public:
    enum class Stage
    {
        idle,           // no device chosen yet
        deviceFound,    // the device, running its firmware
        requestSent,    // asked to restart into its firmware loader
        loaderWaiting,  // a device waits in its loader; which product it is, is not known yet
        inLoader,       // the loader's port is open
        fileRefused,    // the chosen file was refused; the loader still waits
        imageReady,     // the image is loaded
        uploading,
        done,           // the device confirmed its restart with the new firmware
        failed          // the upload ended without that confirmation
    };

    static constexpr double preparationShare = 0.2;

    using NextSteps = UpgradeNextSteps;

    /** A new upgrade: nothing chosen, the bar at its start. */
    void startOver();
    void deviceFound (const juce::String& productName, const juce::String& port);
    void requestSent();
    void loaderWaiting (const juce::String& port);
    void inLoader (const juce::String& productName, const juce::String& port);
    void fileRefused (const juce::String& reason);
    void imageReady (const FirmwareImage& image);

    /** An attempt at the upload begins: the bar starts again where the upload's share begins. */
    void uploadStarted();
    void phaseChanged (UploadPhase phase);
    void blockWritten (int blocksDone, int blocksTotal);
    void uploadSucceeded();

    /** stillInLoader: the loader's port is still there after the failure. */
    void uploadFailed (UploadFailure why, const juce::String& uploadText, bool stillInLoader);

    Stage getStage() const { return stage; }
    const FirmwareImage& getImage() const { return image; }

    /** The state line. */
    juce::String describe (const NextSteps& next = {}) const;

    /** The cause of the last failure, where the device stands and what to do next; empty
        unless the upload failed. */
    juce::String describeFailure (const NextSteps& next = {}) const;

    /** What a successful upload leaves: which product runs which firmware. */
    juce::String describeSuccess() const;

    /** True when the next attempt needs another file: the chosen one was refused. */
    bool needsAnotherFile() const;

    double getProgress() const { return shown; }

    /** The bar's label: the phase (with "block n of N" while blocks are written) and its share. */
    juce::String getProgressText() const;

private:
    void moveTo (Stage newStage);
    double shareOfStage() const;
    juce::String blockOfTotal() const;
    juce::String productOrDevice() const;

    Stage stage = Stage::idle;
    juce::String product, port, refusal, uploadText;
    FirmwareImage image;
    UploadPhase phase = UploadPhase::connecting;
    int blocksDone = 0, blocksTotal = 0;
    UploadFailure failure = UploadFailure::none;
    bool loaderStillThere = false;
    double shown = 0.0;
};

} // namespace norvik
