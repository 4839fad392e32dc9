#include "editor/CommandRow.h"

CommandRow::CommandRow()
{
    auto addCommand = [this] (CommandButton& button, const char* caption, const char* id)
    {
        button.setButtonText (caption);
        button.setComponentID (id);
        button.addListener (this);

        // A click leaves the keyboard where it was: a Return meant for the alert a command opens
        // must never run the command again.
        button.setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (button);
    };

    addCommand (saveButton, "Save File", "saveButton");
    addCommand (loadButton, "Load File", "loadButton");
    addCommand (sendButton, "Send Data", "sendButton");
    addCommand (firmwareButton, "Firmware Upgrade", "firmwareButton");
    addCommand (connectButton, "Connect", "connectButton");

    saveButton.setTooltip ("Save the map to a file (Ctrl+S; Ctrl+Shift+S asks where)");
    loadButton.setTooltip ("Load a map file (Ctrl+O)");
    firmwareButton.setTooltip ("Upgrade the surface's firmware, or recover one waiting in its firmware loader");
    connectButton.setTooltip ("Choose the MIDI output the map is sent to");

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
    // Amber on either look, with dark text that reads on it.
    if (due)
    {
        sendButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffffd27a));
        sendButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff1d2128));
    }
    else
    {
        sendButton.removeColour (juce::TextButton::buttonColourId);
        sendButton.removeColour (juce::TextButton::textColourOffId);
    }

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
    // Firmware Upgrade alone at the left; the map's commands together at the right.
    const int spacing = 8;
    const int width = juce::jmin (110, (getWidth() - 4 * spacing - 16) / 5);

    auto area = getLocalBounds();
    firmwareButton.setBounds (area.removeFromLeft (width));

    for (auto* button : { &saveButton, &loadButton, &sendButton, &connectButton })
    {
        button->setBounds (area.removeFromRight (width));
        area.removeFromRight (spacing);
    }
}
