#pragma once

#include "core/KelvoProX.h"
#include "core/SurfaceMessages.h"
#include "core/SurfaceState.h"
#include "core/SurfaceTraffic.h"
#include "platform/MidiPorts.h"

#include <juce_events/juce_events.h>

/** The editor's live link to the surface: it follows the ports as they come and go, chooses
    the only KelvoPro output when none is chosen, listens to the chosen surface's input, finds
    the control that sent each message in the current map, and keeps the monitor's history of
    every message to and from the surface.

    Ports changes and incoming messages arrive on the backend's threads: the messages go through
    a lock-free queue and everything else happens on the message thread, where listeners are
    called. */
class SurfaceConnection final : private tesk::MidiPortSystem::PortsListener,
                                private juce::MidiInputCallback,
                                private juce::ValueTree::Listener,
                                private juce::AsyncUpdater
{
public:
    struct Listener
    {
        virtual ~Listener() = default;

        /** Something for the status line (found, gone, back); the port lists may have changed. */
        virtual void surfaceStatus (const juce::String& text) { juce::ignoreUnused (text); }

        /** A message from the surface came from this control (while following the surface);
            arrivalMs is when it arrived, by juce::Time::getMillisecondCounterHiRes(). */
        virtual void controlTouched (int controlId, double arrivalMs) { juce::ignoreUnused (controlId, arrivalMs); }

        /** The history has new lines. */
        virtual void trafficAdded() {}

        /** The ports changed. */
        virtual void portsChanged() {}
    };

    SurfaceConnection (KelvoProX& core, tesk::MidiPortSystem& ports, int historyCapacity = MonitorHistory::defaultCapacity);
    ~SurfaceConnection() override;

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    /** Looks at the ports now: at start, and after the user chose an output. */
    void update();

    /** Whether a message from the surface selects its control (on by default). */
    void setFollowSurface (bool shouldFollow) { follow = shouldFollow; }
    bool isFollowingSurface() const { return follow; }

    /** Whether the chosen surface's input is open. */
    bool isListening() const { return input != nullptr; }
    const juce::String& getListeningPort() const { return inputName; }

    MonitorHistory& getHistory() { return history; }

    /** Messages the queues could not take (the message thread fell that far behind). */
    juce::int64 getLostMessages() const { return incoming.getLost() + outgoing.getLost(); }

    /** Takes what is waiting in the queues now, as the message thread does on its own. */
    void takeWaitingMessages();

private:
    void midiPortsChanged() override;
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override;
    void handleAsyncUpdate() override;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { indexIsStale = true; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { indexIsStale = true; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { indexIsStale = true; }
    void valueTreeRedirected (juce::ValueTree&) override { indexIsStale = true; }

    void openInput (const juce::String& name);
    void closeInput();
    void tellStatus (const juce::String& text);

    KelvoProX& core;
    tesk::MidiPortSystem& ports;
    juce::ValueTree modes;

    TrafficQueue incoming { 32768 };
    TrafficQueue outgoing { 4096 };
    MonitorHistory history;

    std::unique_ptr<tesk::MidiInputPort> input;
    juce::String inputName;
    juce::String lastChosen;
    bool chosenWasPresent = false;

    SurfaceMessages::ControlIndex index;
    bool indexIsStale = true;
    bool follow = true;
    std::atomic<bool> portsChangedFlag { false };

    juce::Array<Listener*> listeners;

    template <typename Function>
    void callListeners (Function&& f)
    {
        // A copy: a listener may remove itself.
        for (auto* listener : juce::Array<Listener*> (listeners))
            if (listeners.contains (listener))
                f (*listener);
    }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SurfaceConnection)
};
