/*
 * Carries surface traffic and port changes from backend threads to the message thread. Backend
 * callbacks only set an atomic flag or push into the incoming or outgoing queue, then trigger an
 * async update. handleAsyncUpdate runs update for port changes before draining both queues into
 * the history. The destructor clears the sent-message observer first and cancels any pending
 * update last.
 */
#include "core/SurfaceConnection.h"

#include "norvik_core/DeviceHelpers.h"

SurfaceConnection::SurfaceConnection (KelvoProX& c, tesk::MidiPortSystem& p, int historyCapacity)
    : core (c), ports (p), modes (c.getModesTree()), history (historyCapacity)
{
    modes.addListener (this);
    ports.addPortsListener (this);

    core.setSentMessageObserver ([this] (const juce::MidiMessage& message)
    {
        outgoing.push (TrafficEntry::from (message, false, juce::Time::getMillisecondCounterHiRes()));
        triggerAsyncUpdate();
    });
}

SurfaceConnection::~SurfaceConnection()
{
    core.setSentMessageObserver (nullptr);
    ports.removePortsListener (this);
    closeInput();
    modes.removeListener (this);
    cancelPendingUpdate();
}

void SurfaceConnection::midiPortsChanged()
{
    // Several changes before the message thread runs collapse into one update, because only
    // exchange on that thread resets the flag.
    portsChangedFlag = true;
    triggerAsyncUpdate();
}

void SurfaceConnection::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // An update is triggered only when the queue took the entry.
    if (incoming.push (TrafficEntry::from (message, true, juce::Time::getMillisecondCounterHiRes())))
        triggerAsyncUpdate();
}

void SurfaceConnection::handleAsyncUpdate()
{
    if (portsChangedFlag.exchange (false))
    {
        update();
        callListeners ([] (Listener& l) { l.portsChanged(); });
    }

    takeWaitingMessages();
}

void SurfaceConnection::tellStatus (const juce::String& text)
{
    callListeners ([&text] (Listener& l) { l.surfaceStatus (text); });
}

void SurfaceConnection::update()
{
    const auto outputs = ports.getOutputNames();
    auto chosen = core.getCurrentOutputDevice();

    // A port is chosen only when none is chosen yet and exactly one distinct output name is a
    // KelvoPro port.
    if (chosen.isEmpty())
    {
        juce::StringArray surfaces;
        for (const auto& name : outputs)
            if (norvik::DeviceHelpers::isKelvoProPort (name))
                surfaces.addIfNotAlreadyThere (name);

        // With several, which one is meant is the user's to say (Connect).
        if (surfaces.size() == 1)
        {
            chosen = surfaces[0];
            core.setCurrentOutputDevice (chosen);
            tellStatus ("Found " + chosen + ": Send Data sends to it");
        }
    }

    const bool present = chosen.isNotEmpty() && outputs.contains (chosen);
    core.getSurfaceState().portsSeen (outputs, ports.getInputNames());

    // A newly chosen port records its presence silently. Only the same port vanishing or returning
    // is reported, as in "… is gone" after an unplug.
    if (chosen != lastChosen)
    {
        lastChosen = chosen;
        chosenWasPresent = present;
    }
    else if (chosen.isNotEmpty() && present != chosenWasPresent)
    {
        chosenWasPresent = present;
        tellStatus (present ? chosen + " is back"
                            : chosen + " is gone: plug it in again to send to it");
    }

    // The input is opened under the output's name. If opening fails, input stays null and the next
    // update tries again.
    if (! present)
        closeInput();
    else if (input == nullptr || inputName != chosen)
        openInput (chosen);
}

void SurfaceConnection::openInput (const juce::String& name)
{
    closeInput();

    if (auto opened = ports.openInputNamed (name, *this))
    {
        input = std::move (opened);
        inputName = name;
        input->start();
    }
}

void SurfaceConnection::closeInput()
{
    // The port's end waits for a message being delivered, so none comes after this.
    input.reset();
    inputName.clear();
}

void SurfaceConnection::takeWaitingMessages()
{
    if (indexIsStale)
    {
        // Rebuilt lazily, once per batch, after any change to the modes tree.
        index = SurfaceMessages::ControlIndex (core.getCurrentMap());
        indexIsStale = false;
    }

    int touched = 0;
    double touchedAt = 0;
    // Without an open input, entries carry the chosen output's name.
    const auto port = inputName.isNotEmpty() ? inputName : core.getCurrentOutputDevice();

    // Outgoing entries get control 0 without a lookup. An incoming entry gets whatever index.find
    // returns, and only a value above 0 counts as a control.
    const int count = outgoing.drain ([&] (const TrafficEntry& entry) { history.add (entry, port, 0); })
                    + incoming.drain ([&] (const TrafficEntry& entry)
                      {
                          const int controlId = index.find (entry.toMessage());
                          history.add (entry, port, controlId);

                          if (controlId > 0)
                          {
                              touched = controlId;
                              touchedAt = entry.arrivalMs;
                          }
                      });

    if (count == 0)
        return;

    // Of a burst, only the last control is worth selecting.
    if (touched > 0 && follow)
        callListeners ([&] (Listener& l) { l.controlTouched (touched, touchedAt); });

    callListeners ([] (Listener& l) { l.trafficAdded(); });
}
