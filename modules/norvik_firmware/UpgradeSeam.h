#pragma once

#include <juce_data_structures/juce_data_structures.h>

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
};

/** What an upgrade shows while it runs. */
class UpgradeView
{
public:
    virtual ~UpgradeView() = default;

    virtual void setWindowTitle (const juce::String& title) = 0;
    virtual void setHeading (const juce::String& heading) = 0;

    /** Progress, the current step or the step buttons' enablement changed; read them from the session. */
    virtual void upgradeStateChanged() = 0;
};

} // namespace norvik
