#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "model/ControlRecord.h"

#include <vector>

namespace tesk { class MidiOutputPort; }

/** The messages of a map transfer to the surface. */
namespace Messages
{
    /** The System Exclusive start message: product id and mode number. */
    juce::MidiMessage makeStart (int productId, int modeId);

    /** The note that ends a transfer: 9E 7F 7F. */
    juce::MidiMessage makeEnd();

    /** A note-on on channel 16 carrying one byte in its two data bytes: 9F, high half, low half. */
    juce::MidiMessage makeCarrier (juce::uint8 byte);

    /** The product id the surface expects for a model: a family shares its first model's id. */
    int sentProductId (int productId);

    /** The byte that carries a control's channel and message type, from its record. */
    juce::uint8 typeByte (const Defa::ControlRecord& record, int controlId);

    /** The byte that carries a control's value; buttons mark it with bit 7, except for 126. */
    juce::uint8 valueByte (int controlId, int value);

    struct TransferMessage
    {
        juce::MidiMessage message;
        bool paced;  // followed by the 2 ms pause the surface needs
    };

    /** The whole sequence that sends a map, in wire order. Controls whose id lies outside 1 to 114,
        and repeated ids, are left out: the surface has no slot for them. */
    std::vector<TransferMessage> makeTransferSequence (const CtMap& map, int productId);

    /** The messages that would send the factory MCP map to a KelvoPro X: what a surface holds
        when it is switched on. */
    std::vector<juce::MidiMessage> powerOnTransfer();

    constexpr double pauseMs = 2.0;
}

/** Sends every event of the buffer at once. */
void sendMidiBuffer (tesk::MidiOutputPort& output, const juce::MidiBuffer& buffer);
