#include "editor/EditorAlertWindow.h"

EditorAlertWindow::EditorAlertWindow (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                                      juce::Component* associatedComponent)
    : juce::AlertWindow (title, message, icon, associatedComponent)
{
    setWantsKeyboardFocus (true);
}

void EditorAlertWindow::addButtons (const juce::String& button1, const juce::String& button2, const juce::String& button3,
                                    int count)
{
    numButtons = count;

    // The values the framework's boxes give: one button 0; OK 1 and Cancel 0; Yes 1, No 2, Cancel 0.
    // A letter chooses a button of two or three; Return and Escape are taken in keyPressed.
    const auto letter = [] (const juce::String& text) { return juce::KeyPress ((int) juce::CharacterFunctions::toLowerCase (text[0]), 0, 0); };

    // The first button is the first child button.
    const auto rememberFirst = [this]
    {
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                return button;
        return static_cast<juce::Button*> (nullptr);
    };

    if (count <= 1)
    {
        addButton (button1, 0);
        returnValue = 0;
    }
    else if (count == 2)
    {
        addButton (button1, 1, letter (button1));
        addButton (button2, 0, letter (button2) == letter (button1) ? juce::KeyPress() : letter (button2));
        returnValue = 1;
    }
    else
    {
        addButton (button1, 1, letter (button1));
        addButton (button2, 2, letter (button2));
        addButton (button3, 0);
        returnValue = 1;
    }

    firstButton = rememberFirst();
}

bool EditorAlertWindow::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey) && ! key.getModifiers().isAnyModifierKeyDown())
    {
        // A focused button other than the first is chosen by Return as a click would.
        if (auto* focused = dynamic_cast<juce::Button*> (juce::Component::getCurrentlyFocusedComponent());
            focused != nullptr && isParentOf (focused) && focused != firstButton)
        {
            focused->triggerClick();
            return true;
        }

        exitModalState (returnValue);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        exitModalState (0);
        return true;
    }

    return juce::AlertWindow::keyPressed (key);
}

void EditorAlertWindow::visibilityChanged()
{
    juce::AlertWindow::visibilityChanged();

    // Once the window is on the screen: the focus it may have asked for too early.
    if (isVisible())
        juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<EditorAlertWindow> (this)]
        {
            if (safe != nullptr && safe->isShowing() && ! safe->hasKeyboardFocus (true))
            {
                safe->toFront (true);
                safe->grabKeyboardFocus();
            }
        });
}
