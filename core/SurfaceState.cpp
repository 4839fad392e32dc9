/*
 * Keeps one record of the chosen output, the ports last seen, any upgrade under way and the bytes
 * last sent, and derives the presence and status texts from it whenever asked. Each setter that
 * changes something calls changed, which tells the listeners; getPresence ranks an upgrade first,
 * then the lack of a chosen output, then whether that output is seen. holdsCurrentMap compares the
 * bytes sent with what currentWire gives at the moment of asking, so an edit to the map makes it
 * false without anyone calling here.
 */
#include "core/SurfaceState.h"

#include "norvik_core/DeviceHelpers.h"

SurfaceState::SurfaceState (std::function<std::vector<juce::uint8>()> wire) : currentWire (std::move (wire)) {}

void SurfaceState::setChosenOutput (const juce::String& portName)
{
    // Choosing the same output again keeps what was sent to it and tells no listener.
    if (portName == chosen)
        return;

    chosen = portName;
    sentWire.clear();  // what another output holds says nothing of this one
    changed();
}

void SurfaceState::portsSeen (const juce::StringArray& outputs, const juce::StringArray& inputs)
{
    // The loader counts as seen when any output or input name looks like an upgrade port.
    bool loader = false;
    for (const auto* list : { &outputs, &inputs })
        for (const auto& name : *list)
            loader = loader || norvik::DeviceHelpers::looksLikeUpgradePort (name);

    // Only a change in the outputs or in the loader flag is told; the inputs matter only through
    // that flag.
    if (portsKnown && outputs == seenOutputs && loader == loaderSeen)
        return;

    portsKnown = true;
    seenOutputs = outputs;
    loaderSeen = loader;
    changed();
}

void SurfaceState::upgradeStarted()
{
    upgrading = true;
    changed();
}

void SurfaceState::upgradeEnded()
{
    upgrading = false;
    sentWire.clear();
    changed();
}

void SurfaceState::mapSent (const juce::String& portName, std::vector<juce::uint8> wire)
{
    // A send that finishes after another output was chosen is dropped, so it cannot mark the new
    // output as holding a map.
    if (portName != chosen)
        return;

    sentWire = std::move (wire);
    changed();
}

SurfaceState::Presence SurfaceState::getPresence() const
{
    if (upgrading)
        return Presence::upgrading;

    // A surface waiting in its loader has no output to choose, and is still the one to tell of.
    if (chosen.isEmpty())
        return loaderSeen ? Presence::inLoader : Presence::noneChosen;

    // Until ports were seen, the output is taken to be there: a send will say if it is not.
    if (! portsKnown || seenOutputs.contains (chosen))
        return Presence::present;

    // The chosen output is missing from the ports seen: with a loader seen it is inLoader,
    // otherwise gone.
    return loaderSeen ? Presence::inLoader : Presence::gone;
}

bool SurfaceState::holdsCurrentMap() const
{
    // An empty send never counts as holding the map, even if currentWire also gives no bytes.
    return getPresence() == Presence::present && ! sentWire.empty() && sentWire == currentWire();
}

juce::String SurfaceState::badgeText() const
{
    const juce::String dot (juce::CharPointer_UTF8 (" \xc2\xb7 "));

    switch (getPresence())
    {
        case Presence::noneChosen: return "not connected";
        case Presence::gone:       return chosen + dot + "not connected";
        case Presence::inLoader:   return juce::String (juce::CharPointer_UTF8 ("in its firmware loader \xe2\x80\x94 recover it from Firmware Upgrade"));
        case Presence::upgrading:  return "being upgraded";
        case Presence::present:    break;
    }

    // Present: the output's name and whether it holds the current map.
    return chosen + dot + (holdsCurrentMap() ? "map sent" : "not sent");
}

juce::String SurfaceState::outputLine() const
{
    const auto output = "Output: " + chosen;

    switch (getPresence())
    {
        case Presence::noneChosen: return "No output chosen: Connect chooses one";
        case Presence::gone:       return output + " (gone: plug it in again to send to it)";
        case Presence::inLoader:   return (chosen.isEmpty() ? juce::String ("A surface") : output)
                                          + " (in its firmware loader: recover it from Firmware Upgrade)";
        case Presence::upgrading:  return output + " (being upgraded)";
        case Presence::present:    break;
    }

    if (holdsCurrentMap())
        return output + " (up to date)";

    // Present but not up to date: wasSentAMap tells a stale send from no send at all.
    return output + (wasSentAMap() ? " (not sent since the last change)" : " (nothing sent yet)");
}

void SurfaceState::changed()
{
    // A copy: a listener may remove itself.
    for (auto* listener : juce::Array<Listener*> (listeners))
        if (listeners.contains (listener))
            listener->surfaceStateChanged();
}
