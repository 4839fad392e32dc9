#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "norvik_firmware/UpgradeSession.h"
#include "norvik_firmware/ui/ModalWindowOrder.h"

namespace norvik
{

/** The upgrade wizard's window content: five numbered steps with their buttons and
    instructions, a progress bar and a heading. The steps themselves are an UpgradeSession's;
    this component shows its state and asks its questions with the framework's dialogs (or
    with what a test gives it). */
class FirmwareUpgradeComponent final : public juce::Component,
                                       public juce::Button::Listener,
                                       private UpgradeView
{
public:
    using MidiInputHandler = norvik::MidiInputHandler;

    FirmwareUpgradeComponent (int productId, bool onlineMode, tesk::MidiPortSystem& ports);

    /** With other answers to the steps' questions, another port backend and other options (tests). */
    FirmwareUpgradeComponent (int productId, bool onlineMode, UpgradeQuestions& questions,
                              tesk::MidiPortSystem& ports, const UpgradeOptions& options = {});

    /** Restarts any device left in its firmware loader before anything else goes. */
    ~FirmwareUpgradeComponent() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void parentHierarchyChanged() override;
    void buttonClicked (juce::Button* button) override;

    void doStep1();
    void doStep2();
    void doStep3();
    void doStep4();
    void doStep5();

    void updateProgress (int step) { session->updateProgress (step); }
    void updateButtonEnablement();
    void protectUI (bool shouldProtect) { session->protectUI (shouldProtect); }
    void setHeading (const juce::String& heading);
    void setPartialProgress (int done, int total) { session->setPartialProgress (done, total); }
    void SetTitle (const juce::String& suffix) { session->setTitleSuffix (suffix); }
    void showAboutDlg();

    static bool isValidFmwName (const juce::String& name, unsigned int productId);

    UpgradeSession& getSession() { return *session; }
    const juce::String& getTitle() const { return title; }
    double getProgress() const { return progress; }

    /** Taller than the steps alone need: the state line below them takes up to three lines. */
    static constexpr int defaultWidth = 514, defaultHeight = 514;

private:
    FirmwareUpgradeComponent (int productId, bool onlineMode, UpgradeQuestions* questions, tesk::MidiPortSystem& ports,
                              const UpgradeOptions& options);

    // UpgradeView
    void setWindowTitle (const juce::String& newTitle) override;
    void upgradeStateChanged() override;
    void waitingForPorts (int pass) override;
    void uploadPhaseChanged (UploadPhase phase) override;
    void blockWritten (int, int) override {}
    void uploadFinished (const juce::Result&) override;
    void updateDeviceName();

    /** The state line and the Try again button, as the session has them now. */
    void showState();

    /** Takes the keyboard focus back for the wizard while it is new. */
    struct FocusKeeper final : private juce::Timer
    {
        explicit FocusKeeper (FirmwareUpgradeComponent& w) : wizard (w) {}
        void keepFor (int milliseconds);
        void timerCallback() override;

        FirmwareUpgradeComponent& wizard;
        juce::uint32 until = 0;
    };

    FocusKeeper focusKeeper { *this };
    ModalWindowOrder modalWindowOrder;
    juce::TooltipWindow tooltipWindow { nullptr, 0 };

    std::unique_ptr<UpgradeQuestions> ownDialogs;
    std::unique_ptr<UpgradeSession> session;

    juce::OwnedArray<juce::Label> headerLabels, rowLabels, descriptionLabels;
    juce::OwnedArray<juce::TextButton> stepButtons;
    juce::TextButton updateDeviceNameButton { "Update Device Name" }, tryAgainButton { "Try again" };
    juce::Label noteLabel, noteTextLabel, headingLabel, stateLabel;
    bool recoveryOffered = false;

    double progress = 0.0;
    juce::ProgressBar progressBar { progress };
    juce::String title;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpgradeComponent)
};

} // namespace norvik
