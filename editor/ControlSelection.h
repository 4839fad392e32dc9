#pragma once

#include <juce_core/juce_core.h>

/** Which control is selected in the editor: one control id (0 for none), held here and nowhere
    else. The picture lights it and the choosers show it; both hear of it from here. */
class ControlSelection
{
public:
    struct Listener
    {
        virtual ~Listener() = default;

        /** The selection changed, or the same control was chosen again (a click refreshes). */
        virtual void selectionChanged (int controlId) = 0;
    };

    int getSelected() const { return selected; }

    /** Selects a control (0: none) and tells every listener, also when it was selected already. */
    void select (int controlId)
    {
        selected = controlId;

        // A copy: a listener may remove itself.
        for (auto* listener : juce::Array<Listener*> (listeners))
            if (listeners.contains (listener))
                listener->selectionChanged (selected);
    }

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

private:
    int selected = 0;
    juce::Array<Listener*> listeners;
};
