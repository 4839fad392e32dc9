#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** The one account of the surface the maps are sent to: which output is chosen, whether it is
    there, gone, waiting in its firmware loader or being upgraded, and whether it holds the
    current map. The status line, Send Data's mark, the Connect list, the wizard and the monitor
    all read it here and hear of its changes, so that none of them can contradict another.

    What it is told: the output chosen, the ports seen (by whoever watches them), an upgrade
    starting and ending, and each map that reached the surface whole. Message thread only. */
class SurfaceState
{
public:
    enum class Presence
    {
        noneChosen,   // no output to send to
        present,      // the chosen output is there
        gone,         // the chosen output has gone, and no loader is seen either
        inLoader,     // the chosen output has gone and a device waits in its firmware loader
        upgrading     // an upgrade is under way
    };

    struct Listener
    {
        virtual ~Listener() = default;
        virtual void surfaceStateChanged() = 0;
    };

    /** `currentWire` gives the bytes the current map would travel as; what was last sent is held
        against it. */
    explicit SurfaceState (std::function<std::vector<juce::uint8>()> currentWire);

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    //==============================================================================
    void setChosenOutput (const juce::String& portName);

    /** The port lists as they are now (the loader shows as an input and an output). */
    void portsSeen (const juce::StringArray& outputs, const juce::StringArray& inputs);

    void upgradeStarted();

    /** After an upgrade the surface's map is not known: it may have been reset. */
    void upgradeEnded();

    /** A whole map reached this output; `wire` is what travelled. */
    void mapSent (const juce::String& portName, std::vector<juce::uint8> wire);

    //==============================================================================
    const juce::String& getChosenOutput() const { return chosen; }
    Presence getPresence() const;

    /** The chosen output received the current map, exactly, and nothing since said otherwise. */
    bool holdsCurrentMap() const;

    /** Something was sent to the chosen output since it was chosen (or since an upgrade). */
    bool wasSentAMap() const { return ! sentWire.empty(); }

    /** Whether Send Data has something to do: the surface is there and lacks the current map. */
    bool isSendDue() const { return ! holdsCurrentMap(); }

    /** The state in a few words, for a badge: "Kelvo Pro X · map sent", "Kelvo Pro X · not sent",
        "not connected", "in its firmware loader — recover it from Firmware Upgrade", "being upgraded". */
    juce::String badgeText() const;

    /** The state as a line of the status: "Output: Kelvo Pro X (up to date)" and the like. */
    juce::String outputLine() const;

private:
    void changed();

    std::function<std::vector<juce::uint8>()> currentWire;
    juce::String chosen;
    juce::StringArray seenOutputs;
    bool loaderSeen = false;
    bool portsKnown = false;
    bool upgrading = false;
    std::vector<juce::uint8> sentWire;
    juce::Array<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SurfaceState)
};
