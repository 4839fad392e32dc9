#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Every alert of the program: Return chooses its first button and Escape its cancelling one, at
    the key's press, and a click chooses any.

    The framework's alerts take Return and Escape as their buttons' shortcuts, which act on the
    key's release and only while the alert holds the keyboard focus it asked for as it opened: an
    alert whose window was not yet on the screen when it asked kept the press (so nothing else got
    it) but never acted on the release, and stayed open with later alerts queued behind it. These
    alerts take the keys themselves, and take the focus again once their window is there. */
class EditorAlertWindow final : public juce::AlertWindow
{
public:
    EditorAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                       juce::Component* associatedComponent);

    /** Adds the buttons of a box of one, two or three buttons, as the framework's alerts have them. */
    void addButtons (const juce::String& button1, const juce::String& button2, const juce::String& button3, int numButtons);

    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;

private:
    int returnValue = 0;   // what Return gives: the first button's
    int numButtons = 0;
    juce::Component::SafePointer<juce::Button> firstButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorAlertWindow)
};
