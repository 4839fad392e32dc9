#include "editor/CommandRow.h"

CommandRow::CommandRow()
{
    auto addCommand = [this] (CommandButton& button, const char* caption, const char* id)
    {
        button.setButtonText (caption);
        button.setComponentID (id);
        button.addListener (this);
        addAndMakeVisible (button);
    };

    addCommand (saveButton, "Save File", "saveButton");
    addCommand (loadButton, "Load File", "loadButton");
    addCommand (sendButton, "Send Data", "sendButton");
    addCommand (firmwareButton, "Firmware Upgrade", "firmwareButton");
    addCommand (connectButton, "Connect", "connectButton");

    // Clicks between the buttons reach the panel.
    setInterceptsMouseClicks (false, true);
}

CommandRow::~CommandRow()
{
    for (auto* button : { &saveButton, &loadButton, &sendButton, &firmwareButton, &connectButton })
        button->removeListener (this);
}

void CommandRow::showSendDue (bool due, const juce::String& why)
{
    if (due)
        sendButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffd27a));
    else
        sendButton.removeColour (juce::TextButton::buttonColourId);

    sendButton.setTooltip (why);
}

void CommandRow::buttonClicked (juce::Button* button)
{
    if (onCommand == nullptr)
        return;

    if (button == &firmwareButton)     onCommand (Command::firmwareUpgrade);
    else if (button == &connectButton) onCommand (Command::connect);
    else if (button == &sendButton)    onCommand (Command::sendData);
    else if (button == &loadButton)    onCommand (Command::loadFile);
    else if (button == &saveButton)    onCommand (Command::saveFile);
}

void CommandRow::resized()
{
    const int width = 94;
    const int spacing = 12;

    firmwareButton.setBounds (65, 0, width, rowHeight);
    connectButton.setBounds (65 + width + 184, 0, width, rowHeight);
    sendButton.setBounds (connectButton.getRight() + spacing, 0, width, rowHeight);
    loadButton.setBounds (sendButton.getRight() + spacing, 0, width, rowHeight);
    saveButton.setBounds (loadButton.getRight() + spacing, 0, width, rowHeight);
}
