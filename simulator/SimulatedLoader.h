#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "simulator/SimulatedFaults.h"

#include <optional>
#include <vector>

namespace tesk
{

/** The firmware loader's receiving side, written from the protocol it expects: every byte
    arrives as a carrier note 9F hi lo; frames are ten 0x55 bytes, 1D 03 00 49, a command,
    a parameter and a checksum; a write block is a header (checksum byte 0) followed by
    512 data bytes and the block's checksum. Valid frames are answered with their reply code;
    anything invalid is dropped without an answer. */
class SimulatedLoader
{
public:
    SimulatedLoader (int upgradeId, SimulatedFaults faults);

    struct Reaction
    {
        std::optional<juce::uint8> replyCode;
        int replyDelayMs = 0;
        bool unplug = false;   // the device vanishes now
        bool restart = false;  // a reset frame: restart into normal mode after the reply
        std::optional<juce::MidiMessage> echo;  // sent back as it came (the echo fault)
    };

    /** Feeds one message from the host; returns what the device does about it. */
    Reaction receive (const juce::MidiMessage& message);

    /** The data bytes of the accepted blocks, in block order, 512 per block. */
    const juce::MemoryBlock& image() const { return assembled; }

    int acceptedBlocks() const { return nextBlock; }
    int rejectedFrames() const { return rejected; }

    /** The erase parameter this product's loader expects. */
    static juce::uint8 expectedEraseParameter (int upgradeId);

private:
    Reaction frameComplete();
    Reaction reject();
    Reaction answer (juce::uint8 code, int extraDelayMs = 0);

    int upgradeId;
    SimulatedFaults faults;
    std::vector<juce::uint8> frame;
    bool connected = false;
    bool echoing = false;
    bool erased = false;
    int nextBlock = 0;
    int rejected = 0;
    juce::MemoryBlock assembled;
};

} // namespace tesk
