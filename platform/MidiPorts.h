#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <mutex>
#include <vector>

namespace tesk
{

/** An open MIDI output port. Closing is destruction. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;

    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;
    virtual void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) = 0;
};

/** An open MIDI input port delivering to a callback once started. Closing is destruction. */
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;

    virtual void start() = 0;
    virtual void stop() = 0;
};

/** The one place through which the program lists and opens MIDI ports. The programs choose a
    backend at start (the system's MIDI through JUCE, or a simulated product) and hand it to
    whatever needs ports. */
class MidiPortSystem
{
public:
    virtual ~MidiPortSystem() = default;

    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;

    /** Opens the output at a position of getOutputNames(); nullptr when that fails. */
    virtual std::unique_ptr<MidiOutputPort> openOutput (int index) = 0;

    /** Opens the input at a position of getInputNames(); incoming messages go to the callback
        (on a thread of the backend's) once the port is started; nullptr when that fails. */
    virtual std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) = 0;

    /** Opens the first output with exactly this name; nullptr when there is none or it fails. */
    std::unique_ptr<MidiOutputPort> openOutputNamed (const juce::String& name);

    /** Opens the first input with exactly this name; nullptr when there is none or it fails. */
    std::unique_ptr<MidiInputPort> openInputNamed (const juce::String& name, juce::MidiInputCallback& callback);

    /** Told when ports may have appeared or gone. Called on a thread of the backend's, never
        with a lock of the backend's held: a listener may list ports, but must hand anything
        slow (or anything for the message thread) over to its own thread. */
    struct PortsListener
    {
        virtual ~PortsListener() = default;
        virtual void midiPortsChanged() = 0;
    };

    /** Watching starts with the first listener and stops with the last. A listener must be
        removed before it is destroyed; removing waits for a call to it under way. */
    void addPortsListener (PortsListener* listener);
    void removePortsListener (PortsListener* listener);

protected:
    /** For backends: tells every listener, on the calling thread. */
    void notifyPortsChanged();

    /** For backends that must look for changes themselves (a poll): the first listener came,
        the last one went. */
    virtual void startWatching() {}
    virtual void stopWatching() {}

private:
    std::recursive_mutex listenersLock;
    std::vector<PortsListener*> listeners;
};

/** The system's MIDI ports through JUCE. */
std::unique_ptr<MidiPortSystem> createSystemMidiPorts();

} // namespace tesk
