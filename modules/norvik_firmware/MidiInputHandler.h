#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "platform/MidiPorts.h"
#include "norvik_firmware/UpgradeProtocol.h"
#include "norvik_firmware/UploadHost.h"

#include <array>
#include <atomic>

namespace norvik
{

/** The waits of an upload: the pauses that pace the bytes, and the ticks of a wait for an
    answer. The default sleeps, and runs the message loop for a tick; a test or a fuzzer puts
    its own in place to reach every timeout without real time. */
class UploadClock
{
public:
    virtual ~UploadClock() = default;

    virtual void pause (double milliseconds);
    virtual void tick (int milliseconds);
};

/** Drives a device's firmware loader: opens its ports, holds the image and uploads it
    (connect, erase, write blocks, reset), waiting for each answer by running the message loop
    in 33 ms ticks. Answers arrive on the MIDI input thread, which only sets the status flags. */
class MidiInputHandler final : public juce::MidiInputCallback
{
public:
    static constexpr int tickMs = 33;
    static constexpr int answerTickLimit = 180;
    static constexpr int extraBlockTickLimit = 30;

    /** `macMajor` decides whether write blocks are paced (see throttleFromMacMajor). */
    MidiInputHandler (UploadHost& owner, tesk::MidiPortSystem& ports, int macMajor = readMacMajor());
    ~MidiInputHandler() override;

    /** Opens the input and the output of that name (exact comparison); a side whose name is not
        listed stays closed. */
    void start (const juce::String& portName);
    bool isOpen() const;
    void stop();

    /** Reads the file, but never more than one byte past the largest image: a file that cannot
        be read leaves an empty image and a larger one an image one byte too long, both of which
        sendProgram refuses. */
    void openProgram (const juce::File& file);
    juce::Result sendProgram();

    /** Why the last sendProgram failed; none after a success or before any. */
    UploadFailure getLastFailure() const { return lastFailure; }

    int get_pid() const { return productId; }
    juce::uint64 getProgramSize() const { return programSize; }
    const juce::File& getProgramFile() const { return programFile; }

    void resetStatusBits();

    /** The clock to wait with from now on (the default sleeps and dispatches messages). It
        must outlive the handler or be replaced first. */
    void setClock (UploadClock& clock) { activeClock = &clock; }

    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) override {}

    static juce::String textNoInput() { return "No MIDI input device is open"; }
    static juce::String textNoOutput() { return "No MIDI output device is open"; }
    static juce::String textWrongFile() { return "Wrong file or cannot find this file!"; }
    static juce::String textNoConnect() { return "Could not connect to hardware"; }
    static juce::String textNoErase() { return "Could not erase existing firmware"; }
    static juce::String textNoWrite() { return "Could not write new firmware"; }
    static juce::String textNoReset()
    {
        return "Your firmware has been upgraded! Power off your unit and wait for 5 seconds, "
               "then turn back on for changes to take effect";
    }
    static juce::String textInterrupted()
    {
        return "The upload was interrupted; the device was told to restart. "
               "Its firmware is incomplete: run the upgrade again before using it.";
    }

private:
    enum class Wait { answered, timedOut, cancelled };

    juce::Result checkReadyToSend();
    Wait sendCommand (UploadPhase phase);
    Wait writeBlocks (int total);
    static juce::String failureTextFor (UploadPhase phase);

    Wait waitFor (const std::atomic<bool>& flag, int limit);
    void sendFrame (const Frame& frame, double pauseBeforeMs, double pauseAfterMs);
    juce::Result interrupted();
    juce::Result failed (UploadFailure why, const juce::String& text);

    /** A new command starts: what the host sends from now on is remembered as sent. */
    void beginCommand();
    void rememberSent (juce::uint8 byte);
    bool isCopyOfSentCarrier (const juce::MidiMessage& message) const;

    UploadHost& owner;
    tesk::MidiPortSystem& ports;
    std::unique_ptr<tesk::MidiInputPort> input;
    std::unique_ptr<tesk::MidiOutputPort> output;

    juce::File programFile;
    juce::HeapBlock<juce::uint8> programData;
    juce::uint64 programSize = 0;
    const int productId;
    const int macMajor;

    std::atomic<bool> connectAcknowledged { false };
    std::atomic<bool> eraseAcknowledged { false };
    std::atomic<bool> blockAcknowledged { false };
    std::atomic<bool> resetAcknowledged { false };

    // The bytes whose carriers went out in the current command and in the one before it (a
    // late echo), as bit sets written on the message thread and read on the MIDI thread. A
    // loader port that echoes what it gets must not have the echo taken for its answer.
    using ByteSet = std::array<std::atomic<juce::uint64>, 4>;
    ByteSet sentInCommand {}, sentInPreviousCommand {};

    UploadClock defaultClock;
    UploadClock* activeClock = &defaultClock;

    int ticks = 0;
    int pacing = 0;
    UploadFailure lastFailure = UploadFailure::none;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiInputHandler)
};

} // namespace norvik
