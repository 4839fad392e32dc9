/*
 * Builds the status strip: a two-line label, a follow toggle and a monitor button. Each control
 * passes its click to a std::function set by the owner, which is checked for null first. show()
 * fills the label and its tooltip, and resized() places the three at fixed pixel positions.
 */
#include "editor/StatusLine.h"

StatusLine::StatusLine()
{
    text.setComponentID ("statusLabel");
    text.setFont (juce::Font (12.5f));
    text.setColour (juce::Label::textColourId, juce::Colour (0xff202020));
    text.setJustificationType (juce::Justification::topLeft);
    text.setMinimumHorizontalScale (0.8f);
    // textClick passes a mouse-up on the label to onTextClicked.
    text.addMouseListener (&textClick, false);
    addAndMakeVisible (text);

    followToggle.setComponentID ("followToggle");
    followToggle.setToggleState (true, juce::dontSendNotification);
    followToggle.setTooltip ("Touching a control on the surface selects it here");
    followToggle.onClick = [this]
    {
        if (onFollowChanged != nullptr)
            onFollowChanged (followToggle.getToggleState());
    };
    addAndMakeVisible (followToggle);

    monitorButton.setButtonText ("MIDI Monitor");
    monitorButton.setComponentID ("monitorButton");
    monitorButton.setTooltip ("Every message to and from the surface");
    monitorButton.onClick = [this]
    {
        if (onMonitor != nullptr)
            onMonitor();
    };
    addAndMakeVisible (monitorButton);

    // Clicks beside the status reach the panel.
    setInterceptsMouseClicks (false, true);
}

// The listener is removed here because textClick, declared after text, is destroyed before it.
StatusLine::~StatusLine() { text.removeMouseListener (&textClick); }

void StatusLine::show (const juce::String& whatHappened, const juce::String& surface)
{
    // Only the first line of whatHappened is kept. "Saved\nmore" with surface "Online" shows
    // "Saved" over "Online".
    text.setText (whatHappened.upToFirstOccurrenceOf ("\n", false, false) + "\n" + surface, juce::dontSendNotification);
    text.setTooltip (whatHappened + "\n" + surface);
}

void StatusLine::resized()
{
    // The text's two lines, and the live link's switches under them.
    text.setBounds (4, 0, 312, 32);
    followToggle.setBounds (0, 34, 124, 20);
    monitorButton.setBounds (130, 34, 90, 20);
}
