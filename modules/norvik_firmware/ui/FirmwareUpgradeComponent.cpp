#include "norvik_firmware/ui/FirmwareUpgradeComponent.h"

#include "norvik_firmware/FirmwareNames.h"
#include "norvik_firmware/ui/WizardDialogs.h"

#include <utility>

namespace norvik
{
namespace
{
    constexpr const char* noteText = "If your connected Norvik product model name does not appear on the pull-down menu, "
                                     "select \"USB Audio Device\" as the MIDI In/Out device";

    constexpr const char* midiSetupHelp =
        "After \"Audio MIDI Setup\" opened.\n\n1. Check \"Show MIDI Window\" \non \"Window\" pull-down menu, \nat the "
        "top task-bar.\n\n2. Turn off your device, drag \nthe sroll-bar to find out your device, \nand select it.\n\n3. "
        "Click \"Remove Device\".\n\nThen turn on your device. \nThe displaying name of your device \nwill be refreshed!";

    constexpr const char* legalNotice =
        "Copyright (C) Norvik Sound Ltd. All rights reserved.\n\n"
        "This firmware upgrader is provided for the maker's own products only. Installing firmware "
        "not intended for your device, or interrupting an upgrade, can leave the device unusable. "
        "The software is provided \"as is\", without warranty of any kind.";

    void styleLabel (juce::Label& label, const juce::String& text, juce::Justification justification)
    {
        label.setText (text, juce::dontSendNotification);
        label.setJustificationType (justification);
        label.setColour (juce::Label::textColourId, juce::Colours::black);
    }
}

FirmwareUpgradeComponent::FirmwareUpgradeComponent (int productId, bool onlineMode, tesk::MidiPortSystem& ports)
    : FirmwareUpgradeComponent (productId, onlineMode, nullptr, ports, {})
{
}

FirmwareUpgradeComponent::FirmwareUpgradeComponent (int productId, bool onlineMode, UpgradeQuestions& questions,
                                                    tesk::MidiPortSystem& ports, const UpgradeOptions& options)
    : FirmwareUpgradeComponent (productId, onlineMode, &questions, ports, options)
{
}

FirmwareUpgradeComponent::FirmwareUpgradeComponent (int productId, bool onlineMode, UpgradeQuestions* questions,
                                                    tesk::MidiPortSystem& ports, const UpgradeOptions& options)
    : ownDialogs (questions == nullptr ? std::make_unique<WizardDialogs> (*this, ports) : nullptr),
      session (std::make_unique<UpgradeSession> (productId, onlineMode, questions != nullptr ? *questions : *ownDialogs,
                                                 static_cast<UpgradeView&> (*this), ports, options)),
      title (getWindowName())
{
    styleLabel (headingLabel, "Upgrade Progress", juce::Justification::centred);
    addAndMakeVisible (headingLabel);

    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colours::skyblue);
    // A light track: the label (phase, block, share) is drawn in the colour that contrasts with
    // both track and bar, which over a dark track is a grey no one can read.
    progressBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xfff4f4f4));
    addAndMakeVisible (progressBar);

    for (int i = 0; i < UpgradeHelpers::numSteps; ++i)
    {
        const auto stepName = "Step " + juce::String (i + 1);

        auto* header = headerLabels.add (new juce::Label());
        styleLabel (*header, stepName, juce::Justification::centred);

        auto* row = rowLabels.add (new juce::Label());
        styleLabel (*row, stepName + ":", juce::Justification::topLeft);

        auto* description = descriptionLabels.add (new juce::Label());
        styleLabel (*description, UpgradeHelpers::descriptionForStep (i, onlineMode), juce::Justification::topLeft);
        description->setMinimumHorizontalScale (1.0f);

        auto* button = stepButtons.add (new juce::TextButton (UpgradeHelpers::buttonNameForStep (i, onlineMode)));
        button->setComponentID ("step" + juce::String (i + 1));
        button->addListener (this);

        for (auto* c : std::initializer_list<juce::Component*> { header, row, description, button })
            addAndMakeVisible (c);
    }

    styleLabel (noteLabel, "Note:", juce::Justification::topLeft);
    styleLabel (noteTextLabel, noteText, juce::Justification::topLeft);
    addAndMakeVisible (noteLabel);
    addAndMakeVisible (noteTextLabel);

    updateDeviceNameButton.setTooltip ("Click here to update the displaying name of your device.");
    updateDeviceNameButton.setComponentID ("updateDeviceName");
    updateDeviceNameButton.addListener (this);
    addAndMakeVisible (updateDeviceNameButton);

    tryAgainButton.setTooltip ("Uploads the same firmware once more to the device waiting in its firmware loader.");
    tryAgainButton.setComponentID ("tryAgain");
    tryAgainButton.addListener (this);
    addChildComponent (tryAgainButton);

    styleLabel (stateLabel, {}, juce::Justification::topLeft);
    stateLabel.setComponentID ("state");
    stateLabel.setFont (juce::Font (12.0f));
    stateLabel.setBorderSize ({});
    stateLabel.setMinimumHorizontalScale (1.0f);
    stateLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (stateLabel);

    setWantsKeyboardFocus (true);
    updateButtonEnablement();
    setSize (defaultWidth, defaultHeight);
}

FirmwareUpgradeComponent::~FirmwareUpgradeComponent()
{
    // First of all: the session's end sends the reset to any loader still listening.
    session.reset();
}

//==============================================================================
void FirmwareUpgradeComponent::resized()
{
    const int w = getWidth();

    headingLabel.setBounds (0, 10, w, 20);
    progressBar.setBounds (40, 36, w - 80, 24);

    const int x0 = w / 2 - 240;
    const int headerY = progressBar.getBottom() + 6;

    for (int i = 0; i < UpgradeHelpers::numSteps; ++i)
    {
        headerLabels[i]->setBounds (x0 + 96 * i, headerY, 90, 20);
        stepButtons[i]->setBounds (x0 + 96 * i, headerLabels[i]->getBottom() + 6, 90, 20);
    }

    const std::pair<juce::Label*, juce::Label*> rows[] {
        { rowLabels[0], descriptionLabels[0] }, { &noteLabel, &noteTextLabel }, { rowLabels[1], descriptionLabels[1] },
        { rowLabels[2], descriptionLabels[2] }, { rowLabels[3], descriptionLabels[3] }, { rowLabels[4], descriptionLabels[4] },
    };

    int y = stepButtons[0]->getBottom() + 18;

    for (const auto& [left, right] : rows)
    {
        left->setBounds (x0, y, 70, 20);
        right->setBounds (x0 + 76, y, w - left->getRight() - 20, 50);
        y = right->getBottom() + 6;
    }

    updateDeviceNameButton.setBounds (x0 + 192, y - 20, 90, 20);

    // Below the last row's text, in space no other widget uses.
    tryAgainButton.setBounds (updateDeviceNameButton.getBounds().translated (96, 0));
    stateLabel.setBounds (x0, y + 4, w - 2 * x0, getHeight() - y - 4);
}

void FirmwareUpgradeComponent::parentHierarchyChanged()
{
    // The M, T and F1 keys are the wizard's own, so its window takes the focus once it is up.
    // Opened from the editor, the hub warning's window hands the focus back to the editor's as
    // it closes, a moment later: for its first seconds the wizard takes it back.
    if (isShowing())
        focusKeeper.keepFor (3000);

    // A device left in its loader is offered for recovery as soon as the wizard is up, once;
    // later than this call, so that the offer's alert opens over the shown window.
    if (isShowing() && ! std::exchange (recoveryOffered, true))
    {
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<FirmwareUpgradeComponent> (this)]
        {
            if (safe == nullptr || ! safe->session->offerRecovery())
                return;

            // The last alert closed while the upload's pauses held the message thread: what it
            // covered is drawn again.
            if (safe != nullptr)
                safe->repaint();
        });
    }
}

void FirmwareUpgradeComponent::FocusKeeper::keepFor (int milliseconds)
{
    until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    timerCallback();
    startTimer (100);
}

void FirmwareUpgradeComponent::FocusKeeper::timerCallback()
{
    if (juce::Time::getMillisecondCounter() > until || ! wizard.isShowing())
    {
        stopTimer();
        return;
    }

    if (wizard.hasKeyboardFocus (true))
        return;

    // Never over a chooser or an alert that the wizard has opened meanwhile.
    auto* window = wizard.getTopLevelComponent();
    if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal != window)
        return;

    window->toFront (true);
    wizard.grabKeyboardFocus();
}

bool FirmwareUpgradeComponent::keyPressed (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();

    if (code == 'M' || code == 'm')
        session->toggleOnlineMode();
    else if (code == 'T' || code == 't')
        session->toggleTestMode();
    else if (code == juce::KeyPress::F1Key)
        showAboutDlg();

    // The dialog's own keys (Escape closes it) keep working.
    return juce::Component::keyPressed (key);
}

void FirmwareUpgradeComponent::buttonClicked (juce::Button* button)
{
    if (button == &updateDeviceNameButton)
        return updateDeviceName();

    if (button == &tryAgainButton)
    {
        session->tryAgain();
        // The last alert closed while the upload's pauses held the message thread.
        repaint();
        return;
    }

    switch (stepButtons.indexOf (static_cast<juce::TextButton*> (button)))
    {
        case 0: doStep1(); break;
        case 1: doStep2(); break;
        case 2: doStep3(); break;
        case 3: doStep4(); break;
        case 4: doStep5(); break;
        default: break;
    }
}

void FirmwareUpgradeComponent::doStep1() { session->doStep1(); }
void FirmwareUpgradeComponent::doStep2() { session->doStep2(); }
void FirmwareUpgradeComponent::doStep3() { session->doStep3(); }
void FirmwareUpgradeComponent::doStep4() { session->doStep4(); }
void FirmwareUpgradeComponent::doStep5() { session->doStep5(); }

void FirmwareUpgradeComponent::updateButtonEnablement()
{
    session->updateButtonEnablement();
    upgradeStateChanged();
}

void FirmwareUpgradeComponent::upgradeStateChanged()
{
    progress = session->getProgress();

    for (int i = 0; i < stepButtons.size(); ++i)
        stepButtons[i]->setEnabled (session->isStepEnabled (i));

    progressBar.setTextToDisplay (session->getProgressText());
    progressBar.repaint();
    showState();
}

void FirmwareUpgradeComponent::showState()
{
    const bool uploading = session->getState().getStage() == UpgradeState::Stage::uploading;
    tryAgainButton.setVisible (session->canTryAgain());
    tryAgainButton.setEnabled (! uploading);
    stateLabel.setText (session->getStateLine(), juce::dontSendNotification);
}

void FirmwareUpgradeComponent::setHeading (const juce::String& heading)
{
    headingLabel.setText (heading, juce::dontSendNotification);
}

void FirmwareUpgradeComponent::waitingForPorts (int pass)
{
    session->setTitleSuffix ("(" + juce::String (pass) + ")");
}

void FirmwareUpgradeComponent::uploadPhaseChanged (UploadPhase phase)
{
    setHeading (UpgradeHelpers::headingFor (phase));

    // A recovery's upload follows the file chooser at once and holds the message thread: the
    // whole window is drawn again, so that nothing of the closed chooser stays on it.
    repaint();
}

void FirmwareUpgradeComponent::uploadFinished (const juce::Result&)
{
    // The retry button and the state line follow once step 5 has settled them, through
    // upgradeStateChanged().
    setHeading (UpgradeHelpers::restingHeading);
}

void FirmwareUpgradeComponent::setWindowTitle (const juce::String& newTitle)
{
    title = newTitle;

    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->setName (title);
    else if (auto* window = findParentComponentOfClass<juce::DocumentWindow>())
        window->setName (title);
}

void FirmwareUpgradeComponent::showAboutDlg()
{
    session->getQuestions().showAlert (AlertKind::plain, "\n \nNorvik Firmware Upgrader\n\nV1.19  Build " + juce::String (58),
                                      legalNotice);
}

void FirmwareUpgradeComponent::updateDeviceName()
{
   #if JUCE_MAC
    // Started directly, never through a shell.
    const auto utility = juce::SystemStats::getOperatingSystemType() - 256 > 14
                             ? "/System/Applications/Utilities/Audio MIDI Setup.app"
                             : "/Applications/Utilities/Audio MIDI Setup.app";
    juce::ChildProcess opener;
    opener.start (juce::StringArray { "/usr/bin/open", utility }, 0);
   #endif

    // Elsewhere there is no such utility to start; the instructions still tell what the
    // device's name depends on.
    session->getQuestions().showAlert (AlertKind::plain, {}, midiSetupHelp);
}

bool FirmwareUpgradeComponent::isValidFmwName (const juce::String& name, unsigned int productId)
{
    return isValidFirmwareName (name, productId);
}

} // namespace norvik
