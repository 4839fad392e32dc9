/*
 * Reassembles the loader protocol one carrier byte at a time. receive checks each byte against the
 * fixed prefix and grows the frame, and frameComplete checks a finished frame's checksum and
 * carries out its command. Connect must come before erase, and erase before writes numbered from
 * 0. A frame that breaks these rules is rejected: it is counted, the frame is cleared and there is
 * no answer. The faults can withhold, delay or replace answers, or make the device vanish at a
 * chosen block.
 */
#include "simulator/SimulatedLoader.h"

namespace tesk
{
namespace
{
    constexpr int headerSize = 17;
    constexpr int blockDataSize = 512;
    // 17 header bytes, 512 data bytes and one checksum byte: 530 bytes per write block.
    constexpr int blockSize = headerSize + blockDataSize + 1;
    constexpr juce::uint8 prefix[14] { 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55,
                                       0x1D, 0x03, 0x00, 0x49 };

    enum Command : juce::uint8 { connectCommand = 0x7F, eraseCommand = 0x00, writeCommand = 0x01, resetCommand = 0x02 };

    // The low 8 bits of the sum of the first `count` bytes; for example, 0xF0 and 0x20 give 0x10.
    juce::uint8 sumOf (const std::vector<juce::uint8>& bytes, size_t count)
    {
        unsigned sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += bytes[i];
        return (juce::uint8) (sum & 0xFF);
    }
}

SimulatedLoader::SimulatedLoader (int id, SimulatedFaults f) : upgradeId (id), faults (std::move (f)) {}

juce::uint8 SimulatedLoader::expectedEraseParameter (int id)
{
    return (id == 94 || id == 130 || id == 182 || id == 183) ? 0x71 : 0x70;
}

SimulatedLoader::Reaction SimulatedLoader::answer (juce::uint8 code, int extraDelayMs)
{
    Reaction reaction;
    reaction.replyCode = code;
    // The general answer delay applies to every answer, and a late block's extra delay is added to
    // it.
    reaction.replyDelayMs = faults.answerDelayMs + extraDelayMs;
    return reaction;
}

SimulatedLoader::Reaction SimulatedLoader::reject()
{
    ++rejected;
    frame.clear();
    return {};
}

SimulatedLoader::Reaction SimulatedLoader::receive (const juce::MidiMessage& message)
{
    // Once echoing, every message, framed or not, is sent back unchanged, and nothing more is
    // parsed, not even a reset.
    if (echoing)
    {
        Reaction reaction;
        reaction.echo = message;
        reaction.replyDelayMs = faults.answerDelayMs;
        return reaction;
    }

    const auto* d = message.getRawData();

    // Anything other than a carrier with both nibbles in 0–15 also throws away the partial frame.
    if (message.getRawDataSize() != 3 || d[0] != 0x9F || d[1] > 0x0F || d[2] > 0x0F)
        return reject();

    const auto byte = (juce::uint8) ((d[1] << 4) | d[2]);
    frame.push_back (byte);
    const size_t position = frame.size() - 1;

    // A byte that breaks the prefix ends the frame; it may itself begin the next one.
    // An eleventh 0x55 means the frame began one byte later.
    if (position == 10 && byte == prefix[0])
    {
        // Dropping the oldest 0x55 keeps exactly ten, so a long run of 0x55 slides forward until
        // the 1D arrives.
        frame.erase (frame.begin());
        return {};
    }

    if (position < sizeof (prefix) && byte != prefix[position])
    {
        // A mismatching 0x55 is kept as the first byte of a new frame after reject has cleared the
        // old one.
        const bool startsAnother = byte == prefix[0];
        auto reaction = reject();
        if (startsAnother)
            frame.push_back (byte);
        return reaction;
    }

    if (frame.size() == (size_t) headerSize)
    {
        // At 17 bytes, a frame that is not a write is complete. A write header must have 0 in its
        // checksum byte, and it then waits for its remaining 513 bytes.
        if (frame[14] != writeCommand)
            return frameComplete();

        if (frame[16] != 0x00)
            return reject();

        return {};
    }

    if (frame.size() == (size_t) blockSize)
        return frameComplete();

    return {};
}

SimulatedLoader::Reaction SimulatedLoader::frameComplete()
{
    const auto command = frame[14];
    const auto parameter = frame[15];

    if (command == writeCommand)
    {
        // The block checksum covers all 529 bytes before it, header included. The parameter is the
        // block counter and must equal nextBlock.
        const bool sumOk = sumOf (frame, blockSize - 1) == frame[blockSize - 1];
        if (! sumOk || ! erased || parameter != nextBlock)
            return reject();

        // The data is appended before the faults are checked, so a block that unplugs the device
        // or stays silent still counts as written.
        const int block = nextBlock++;
        assembled.append (frame.data() + headerSize, blockDataSize);
        frame.clear();

        Reaction reaction;
        if (block == faults.unplugAtBlock)
        {
            reaction.unplug = true;
            return reaction;
        }

        // Silent once: the same block sent again (a retry on the same loader) is answered.
        if (faults.silentBlocks.erase (block) > 0)
            return reaction;

        // A late block's delay applies each time that block is accepted, retries included.
        const auto late = faults.lateBlocks.find (block);
        return answer (0x01, late != faults.lateBlocks.end() ? late->second : 0);
    }

    // The checksum of a frame that is not a write covers its first 16 bytes.
    if (sumOf (frame, headerSize - 1) != frame[headerSize - 1])
        return reject();

    frame.clear();

    switch (command)
    {
        case connectCommand:
            if (parameter != 0x00)
                return reject();
            connected = true;
            // The connect answer itself still goes out (unless it is silenced); echoing starts
            // with the next message.
            echoing = faults.echo;
            if (faults.silentConnect)
                return {};
            return answer (0x7F);

        case eraseCommand:
            if (! connected || parameter != expectedEraseParameter (upgradeId))
                return reject();
            // An erase restarts the block numbering and empties the image, so a second erase
            // begins a fresh upload.
            erased = true;
            nextBlock = 0;
            assembled.reset();
            if (faults.silentErase)
                return {};
            return answer (0x00);

        case resetCommand:
        {
            // A reset needs no earlier connect or erase.
            if (parameter != 0x00)
                return reject();
            Reaction reaction;
            reaction.restart = true;
            if (! faults.silentReset)
            {
                reaction.replyCode = 0x02;
                reaction.replyDelayMs = faults.answerDelayMs;
            }
            return reaction;
        }

        default:
            return reject();
    }
}

} // namespace tesk
