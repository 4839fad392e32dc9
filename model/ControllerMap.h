#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "model/Vocabulary.h"

/** One mode's controller map: a shared "map" tree with 114 "control" children.
    Copies share the tree, so every holder edits the same map. */
class CtMap
{
public:
    CtMap();
    explicit CtMap (CtMode mode);
    CtMap (const juce::ValueTree& state);

    /** Rebuilds the whole skeleton: mode 0, and 114 controls with neutral values. */
    void addMissingProperties();

    /** Writes the factory type, channel and value of every control of this map, and of no other;
        the changes go to `undo` when one is given. */
    void setDefaultValues (juce::UndoManager* undo = nullptr);

    void reset() { setDefaultValues(); }

    CtMode getCtMode() const;

    /** Appends the controls, by kind, each list in ascending control id. */
    void getControls (juce::Array<juce::ValueTree>& buttons,
                      juce::Array<juce::ValueTree>& knobs,
                      juce::Array<juce::ValueTree>& jogWheels,
                      juce::Array<juce::ValueTree>& faders,
                      juce::Array<juce::ValueTree>& masterFaders) const;

    juce::ValueTree getControl (int index) const;
    juce::ValueTree getControlById (int id) const;
    int getNumControls() const { return numControls; }
    juce::ValueTree getState() const { return state; }

private:
    juce::ValueTree state;
};

struct ControlSorter
{
    int compareElements (const juce::ValueTree& a, const juce::ValueTree& b) const;
};
