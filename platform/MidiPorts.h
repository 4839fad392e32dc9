#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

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

/** The one place through which the program lists and opens MIDI ports.

    The default backend is the system's MIDI through JUCE; with TESK_MIDI=simulated the ports
    are those of an in-process simulated product (see SimulatedProduct). */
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

    /** The process-wide backend, chosen from TESK_MIDI on first use. */
    static MidiPortSystem& get();

    /** Puts another backend in place of the process-wide one; returns the one it replaces.
        For tests that need ports behaving in ways no device can be asked to. */
    static std::unique_ptr<MidiPortSystem> replace (std::unique_ptr<MidiPortSystem> backend);

    /** True when TESK_MIDI selects the simulated devices. */
    static bool simulatedRequested();
};

/** The system's MIDI ports through JUCE. */
std::unique_ptr<MidiPortSystem> createSystemMidiPorts();

} // namespace tesk
