#pragma once

#include "editor/Buttons.h"

/** The command row: Firmware Upgrade, Connect, Send Data, Load File and Save File. Send Data is
    marked while the surface lacks the current map. */
class CommandRow final : public juce::Component,
                         private juce::Button::Listener
{
public:
    enum class Command { firmwareUpgrade, connect, sendData, loadFile, saveFile };

    CommandRow();
    ~CommandRow() override;

    std::function<void (Command)> onCommand;

    /** Marks Send Data while there is something to send, and says why in its tooltip. */
    void showSendDue (bool due, const juce::String& why);

    void resized() override;

    static constexpr int rowHeight = 28;

private:
    void buttonClicked (juce::Button* button) override;

    CommandButton saveButton, loadButton, sendButton, firmwareButton, connectButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandRow)
};
