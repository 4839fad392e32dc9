#pragma once

#include "norvik_firmware/MidiInputHandler.h"
#include "norvik_core/Product.h"
#include "norvik_firmware/UpgradeHelpers.h"
#include "norvik_firmware/UpgradeOptions.h"
#include "norvik_firmware/UpgradeSeam.h"
#include "norvik_firmware/UpgradeState.h"

#include <array>

namespace norvik
{

/** The five steps of a firmware upgrade and their state, free of any window: identify the
    device from its port, ask it into upgrade mode, open its loader's port, obtain the image
    (catalogue or file), upload it. The wizard and the command-line tool both drive it; they
    differ only in how they answer its questions and show its state.

    Everything runs on the message thread. The lock guards progress, the current step and the
    step buttons' enablement, which the upload changes while it dispatches messages. */
class UpgradeSession final : public UploadHost
{
public:
    UpgradeSession (int productId, bool onlineMode, UpgradeQuestions& questions, UpgradeView& view,
                    tesk::MidiPortSystem& ports, const UpgradeOptions& options = {});

    /** Restarts every device still in its firmware loader, then closes the loader's ports. */
    ~UpgradeSession() override;

    /** The loader ports present now: inputs whose name carries "Norvik firmware upgrade" as a
        whole word, as a device shows after an upgrade that broke off. */
    juce::StringArray findLoaderPorts() const { return findLoaderPorts (ports); }

    /** The same for any port system; the command-line tool looks with it before a session exists. */
    static juce::StringArray findLoaderPorts (tesk::MidiPortSystem& ports);

    /** The loader ports among these input names, each once. */
    static juce::StringArray loaderPortsAmong (const juce::StringArray& inputNames);

    /** When only loader ports are present (at start, or when step 1 finds them), offers to
        recover the device and, if the user agrees, recovers it (recoverOn). True when the
        offer was made. */
    bool offerRecovery();

    /** Recovers the device waiting on a loader port: asks which product it is (preselected with
        the session's product), opens the loader as step 3 does, then runs step 4 (the firmware,
        with every check of a normal upgrade) and step 5 (the confirmation, then the upload).
        The upload's result. A refused file leaves the loader open for Try again. */
    juce::Result recoverOn (const juce::String& loaderPort);

    /** Opens the loader of a device known to be product `id`, leaving the session where a
        successful step 3 does; false (after saying why) when it cannot. */
    bool startRecovery (int id, const juce::String& loaderPort);

    /** Something failed and can be repeated while the device waits in its loader: an upload
        (the same image goes again on the same port) or a refused file (another is asked for). */
    bool canTryAgain() const;

    /** Repeats what failed: after a refused file, asks for another and writes it (with the
        confirmation); after a failed upload, sends the same image again after a fresh connect. */
    juce::Result tryAgain();

    /** Where the upgrade stands, from the steps' own reports. */
    const UpgradeState& getState() const { return state; }

    /** The line under the steps: where the device stands now, and what comes next. */
    juce::String getStateLine() const { return state.describe (view.nextSteps()); }

    /** The progress bar's label: the phase, "block n of N" while blocks are written, the share. */
    juce::String getProgressText() const { return state.getProgressText(); }

    /** The question asked before anything is erased: which file, its size and version, to which
        product on which port. The command-line tool prints it instead of asking. */
    juce::String getConfirmation() const;

    static constexpr const char* confirmationTitle = "Write Firmware";

    bool doStep1();
    bool doStep2();
    bool doStep3();
    bool doStep4();
    juce::Result doStep5();

    //==============================================================================
    void updateProgress (int step);
    void updateButtonEnablement();
    void protectUI (bool shouldProtect);
    void setStepEnabled (int step, bool enabled);

    bool isStepEnabled (int step) const;
    double getProgress() const;
    int getCurrentStep() const;

    /** Title and mode switches of the wizard's keys. */
    void toggleOnlineMode();
    void toggleTestMode();

    /** The window title: the base title, then ": " and the suffix when there is one. */
    void setTitleSuffix (const juce::String& suffix);

    //==============================================================================
    // UploadHost
    void setPartialProgress (int done, int total) override;
    void uploadPhaseChanged (UploadPhase phase) override;
    void blockWritten (int blocksDone, int blocksTotal) override;
    int getProductId() const override { return productId; }
    bool isUploadCancelled() const override { return cancelFlag != nullptr && cancelFlag->load(); }

    /** A flag (set from a signal handler, say) that interrupts a running upload. */
    void setCancelFlag (const std::atomic<bool>* flag) { cancelFlag = flag; }

    //==============================================================================
    const Product& getProduct() const { return product; }
    int getInitialProductId() const { return initialProductId; }
    bool isOnlineMode() const { return onlineMode; }
    bool isDefaultOnlineMode() const { return defaultOnlineMode; }
    const juce::String& getDeviceName() const { return deviceName; }
    const juce::String& getUpgradeDeviceName() const { return upgradeDeviceName; }
    const juce::File& getFirmwareFile() const { return firmwareFile; }
    const juce::ValueTree& getFirmwares() const { return firmwares; }
    MidiInputHandler* getHandler() const { return handler.get(); }
    UpgradeQuestions& getQuestions() const { return questions; }

    /** What the last catalogue fetch said (its text is not shown in the wizard). */
    const juce::Result& getLastFetchResult() const { return lastFetchResult; }

    const UpgradeOptions& getOptions() const { return options; }

    static constexpr int noInputPasses = 5;

private:
    void ensureHandler();

    /** Step 5's work: the confirmation when askFirst, then the upload and what it leaves. */
    juce::Result upload (bool askFirst);

    /** The image the handler holds now, as the user knows it. */
    FirmwareImage describeLoadedImage (const juce::String& shownName, const juce::String& version) const;

    /** Loads a file into the handler and checks it; false (after saying why, under alertTitle)
        when refused. */
    bool loadImage (const juce::File& file, const juce::String& shownName, const juce::String& version, bool checkName,
                    const juce::String& alertTitle);

    /** The state changed: the view reads it anew. */
    void stateChanged() { view.upgradeStateChanged(); }

    /** Asks whether to recover the device waiting on a loader port, and recovers it if so. */
    void askToRecover (const juce::String& loaderPort);

    /** Starts the handler on a loader's port; false, after saying so, when its input and output
        do not both open. closeOnFailure closes whichever of them did open. */
    bool openLoader (const juce::String& port, bool closeOnFailure);
    bool loadFromServer();
    bool loadFromFile();
    void resetDevicesInUpgradeMode();

    UpgradeQuestions& questions;
    UpgradeView& view;
    tesk::MidiPortSystem& ports;

    int productId;
    const int initialProductId;
    Product product;

    mutable juce::CriticalSection lock;
    int currentStep = -1;
    std::array<bool, UpgradeHelpers::numSteps> stepEnabled {};

    juce::String deviceName, upgradeDeviceName;
    juce::File firmwareFile;
    juce::ValueTree firmwares;
    std::unique_ptr<MidiInputHandler> handler;

    juce::String retryPort;
    UpgradeState state;

    bool onlineMode;
    const bool defaultOnlineMode;
    bool stepFourRunning = false;
    juce::Result lastFetchResult = juce::Result::ok();
    const std::atomic<bool>* cancelFlag = nullptr;
    UpgradeOptions options;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpgradeSession)
};

} // namespace norvik
