#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "norvik_firmware/UploadHost.h"
#include "norvik_firmware/UpgradeState.h"

#include <optional>

namespace norvik
{

enum class AlertKind
{
    information,
    warning,
    plain   // no symbol
};

/** The modal questions of an upgrade. The wizard answers them with the framework's dialogs,
    the command-line tool with its arguments, tests with scripted answers. */
class UpgradeQuestions
{
public:
    virtual ~UpgradeQuestions() = default;

    enum class PortPurpose
    {
        device,   // the device in its normal mode (first step)
        loader    // the device's firmware loader (third step)
    };

    /** "Choose Your Norvik Device": a MIDI input port name, or nothing when cancelled. */
    virtual std::optional<juce::String> choosePort (PortPurpose purpose) = 0;

    /** "Firmware Version": an index into the list, or nothing when cancelled. */
    virtual std::optional<int> chooseVersion (const juce::ValueTree& firmwares) = 0;

    /** "Choose The Firmware File" for a "*.bin" file, or nothing when cancelled. */
    virtual std::optional<juce::File> chooseFile (const juce::File& startingAt) = 0;

    virtual void showAlert (AlertKind kind, const juce::String& title, const juce::String& text) = 0;

    /** True for OK. */
    virtual bool askOkCancel (const juce::String& title, const juce::String& text) = 0;

    /** Which product a device waiting in its loader is: one of the ids (the product catalogue's,
        shown by name), `preselected` chosen at first; nothing when cancelled. */
    virtual std::optional<int> chooseProduct (const juce::Array<int>& productIds, int preselected) = 0;
};

/** What an upgrade shows while it runs: typed events, which the wizard turns into its texts and
    the command-line tool into its progress line. */
class UpgradeView
{
public:
    virtual ~UpgradeView() = default;

    /** The window's title: the base title, then the product or the modes it is in. */
    virtual void setWindowTitle (const juce::String& title) = 0;

    /** Progress, the current step or the step buttons' enablement changed; read them from the session. */
    virtual void upgradeStateChanged() = 0;

    /** The first step found no MIDI input and waits for one; `pass` counts from 1. */
    virtual void waitingForPorts (int pass) = 0;

    virtual void uploadPhaseChanged (UploadPhase phase) = 0;

    /** After each block the loader confirmed. */
    virtual void blockWritten (int blocksDone, int blocksTotal) = 0;

    /** The upload ended, with its result, before the upgrade says so to the user. */
    virtual void uploadFinished (const juce::Result& result) = 0;

    /** How this front end words what the user does next (the wizard's buttons by default). */
    virtual UpgradeState::NextSteps nextSteps() const { return {}; }
};

} // namespace norvik
