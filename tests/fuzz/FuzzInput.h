#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <cstdint>

// Every fuzz target defines this; libFuzzer calls it, and so does the replay program of a
// normal build, once per corpus file.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace fuzz
{

/** Whether an input is one of about one in `every` that a target checks the whole of: chosen by
    a hash of its bytes, so the same input always takes the same way. */
inline bool takesTheLongWay (const uint8_t* data, size_t size, uint32_t every)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash % every == 0;
}

/** Reads a fuzzer's bytes as a stream of small decisions. Past the end every read gives zero. */
class Input
{
public:
    Input (const uint8_t* d, size_t s) : data (d), size (s) {}

    bool empty() const { return position >= size; }
    size_t remaining() const { return size - position; }

    uint8_t byte() { return position < size ? data[position++] : 0; }

    /** Up to `count` raw bytes (fewer at the end). */
    juce::MemoryBlock bytes (size_t count)
    {
        const auto n = std::min (count, remaining());
        juce::MemoryBlock block (data + position, n);
        position += n;
        return block;
    }

    /** A MIDI message of any shape that a port delivers: a status byte with as many data bytes
        as it takes, or a System Exclusive message of up to twelve data bytes. Data bytes have
        their top bit clear, as the framework's input splits the stream at status bytes. */
    juce::MidiMessage message()
    {
        const auto status = (uint8_t) (byte() | 0x80);

        if (status == 0xF0 || status == 0xF7)
        {
            uint8_t raw[14] { 0xF0 };
            const int count = byte() % 13;
            for (int i = 1; i <= count; ++i)
                raw[i] = byte() & 0x7F;
            raw[count + 1] = 0xF7;
            return juce::MidiMessage (raw, count + 2, 0.0);
        }

        uint8_t raw[3] { status, (uint8_t) (byte() & 0x7F), (uint8_t) (byte() & 0x7F) };
        return juce::MidiMessage (raw, juce::MidiMessage::getMessageLengthFromFirstByte (status), 0.0);
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};

} // namespace fuzz
