#include "model/ControllerMap.h"

#include "model/Arrays.h"
#include "model/ControlRecord.h"

//==============================================================================
CtMap::CtMap() : state (Tags::map)
{
    addMissingProperties();
    setDefaultValues();
}

CtMap::CtMap (CtMode mode) : state (Tags::map)
{
    addMissingProperties();
    state.setProperty (Tags::mode, mode.getSlug(), nullptr);
    state.setProperty (Tags::name, mode.getName(), nullptr);
    setDefaultValues();
}

CtMap::CtMap (const juce::ValueTree& tree) : state (tree) {}

void CtMap::addMissingProperties()
{
    state.setProperty (Tags::mode, CtMode::slugForType (CtMode::mackie), nullptr);
    state.setProperty (Tags::name, CtMode::nameForType (CtMode::mackie), nullptr);

    auto controls = state.getOrCreateChildWithName (Tags::controls, nullptr);
    controls.removeAllChildren (nullptr);

    for (int i = 0; i < numControls; ++i)
    {
        const int id = i + 1;
        juce::ValueTree control (Tags::control);
        control.setProperty (Tags::id, id, nullptr);
        control.setProperty (Tags::kind, CtKind (Defa::typeForId (id)).getSlug(), nullptr);
        control.setProperty (Tags::type, "note", nullptr);
        control.setProperty (Tags::chan, 1, nullptr);
        control.setProperty (Tags::value, 0, nullptr);
        controls.addChild (control, i, nullptr);
    }
}

CtMode CtMap::getCtMode() const
{
    return CtMode (state.getProperty (Tags::mode).toString());
}

void CtMap::getControls (juce::Array<juce::ValueTree>& buttons,
                         juce::Array<juce::ValueTree>& knobs,
                         juce::Array<juce::ValueTree>& jogWheels,
                         juce::Array<juce::ValueTree>& faders,
                         juce::Array<juce::ValueTree>& masterFaders) const
{
    for (const auto& control : state.getChildWithName (Tags::controls))
    {
        switch (CtKind (control.getProperty (Tags::kind).toString()).getType())
        {
            case CtKind::knob:        knobs.add (control); break;
            case CtKind::jogWheel:    jogWheels.add (control); break;
            case CtKind::fader:       faders.add (control); break;
            case CtKind::masterFader: masterFaders.add (control); break;
            case CtKind::button:
            default:                  buttons.add (control); break;
        }
    }

    ControlSorter sorter;
    for (auto* list : { &buttons, &knobs, &jogWheels, &faders, &masterFaders })
        list->sort (sorter, false);
}

juce::ValueTree CtMap::getControl (int index) const
{
    return state.getChildWithName (Tags::controls).getChild (index);
}

juce::ValueTree CtMap::getControlById (int id) const
{
    const auto controls = state.getChildWithName (Tags::controls);

    // A map as the loader keeps it holds its controls in the order of their ids, from 1: the
    // control is where its id says, and the search below is for any other tree.
    if (id > 0)
        if (const auto atItsPlace = controls.getChild (id - 1); static_cast<int> (atItsPlace.getProperty (Tags::id)) == id)
            return atItsPlace;

    for (const auto& control : controls)
        if (static_cast<int> (control.getProperty (Tags::id)) == id)
            return control;

    return {};
}

int ControlSorter::compareElements (const juce::ValueTree& a, const juce::ValueTree& b) const
{
    // Compared, not subtracted: ids from a file can be any int, and a difference that
    // overflows would make the order inconsistent and the sort run off its array.
    const int idA = a.getProperty (Tags::id);
    const int idB = b.getProperty (Tags::id);
    return idA < idB ? -1 : (idB < idA ? 1 : 0);
}

//==============================================================================
void CtMap::setDefaultValues (juce::UndoManager* undo)
{
    const auto mode = getCtMode();

    for (int index = 0; index < getNumControls(); ++index)
    {
        auto control = getControl (index);
        const int id = Defa::getCid (control);

        // Only a map read from a file can lack a control or carry a foreign id; leave those alone.
        if (! control.isValid() || mappCid2Ind (id) < 0)
            continue;

        const auto factory = Defa::factoryRecord (mode, id);
        control.setProperty (Tags::type, Defa::getMstyStr (factory.typeCode), undo);
        control.setProperty (Tags::chan, factory.channel(), undo);
        control.setProperty (Tags::value, Defa::factoryValue (mode, id), undo);
    }
}
