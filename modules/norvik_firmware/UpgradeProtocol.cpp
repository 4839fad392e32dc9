/*
 * Builds the bytes of the firmware loader protocol: the enter-upgrade request, command frames with
 * their checksums, 530-byte write blocks cut from the image, and the note-on carriers that send
 * one byte each as two 4-bit halves. Every checksum is the low eight bits of the sum of the bytes
 * before it.
 */
#include "norvik_firmware/UpgradeProtocol.h"

#include "norvik_core/Product.h"

namespace norvik
{


int readMacMajor()
{
    // The framework numbers macOS versions from 256 (0x100); on other systems the difference
    // is far larger, which keeps the pacing on there.
    return (int) juce::SystemStats::getOperatingSystemType() - 256;
}

juce::MidiMessage makeFirmwareUpgradeRequestX (int productId, int length)
{
    std::array<juce::uint8, 9> bytes {};
    // Only a length of 9 copies the 9-byte form; any shorter length copies the first bytes of the
    // 8-byte form.
    length = juce::jlimit (0, 9, length);

    for (int i = 0; i < length; ++i)
        bytes[(size_t) i] = length > 8 ? firmwareUpgradeRequest[(size_t) i] : firmwareUpgradeRequest8[(size_t) i];

    const int upgradeId = pid2Upgpid (productId);
    // Upgrade id 300 gives byte 3 = 2 and byte 4 = 44 (300 = 2 × 128 + 44).
    bytes[3] = (juce::uint8) ((upgradeId >> 7) & 0x7F);
    bytes[4] = (juce::uint8) (upgradeId % 128);

    return juce::MidiMessage (bytes.data(), length);
}

juce::MidiMessage makeFirmwareUpgradeRequest (int productId)
{
    return makeFirmwareUpgradeRequestX (productId, 9);
}

juce::uint8 erase15 (int productId)
{
    switch (productId)
    {
        case 94:
        case 130:
        case 182:
        case 183:
            return 0x71;
        default:
            return 0x70;
    }
}

Frame withChecksum (Frame frame)
{
    unsigned sum = 0;
    // Byte 16 is overwritten, so whatever it held before does not count.
    for (size_t i = 0; i < 16; ++i)
        sum += frame[i];

    frame[16] = (juce::uint8) (sum & 0xFF);
    return frame;
}

Frame eraseFrameFor (int productId)
{
    auto frame = midiErase;
    frame[15] = erase15 (productId);
    return withChecksum (frame);
}

WriteBlock makeWriteBlock (const juce::uint8* image, size_t imageSize, int counter)
{
    WriteBlock block {};
    std::copy (midiWrite.begin(), midiWrite.end(), block.begin());
    block[15] = (juce::uint8) counter;
    block[16] = 0x00;

    // Block 2 starts at image byte 1024; past the image's end the data bytes stay zero.
    const size_t start = (size_t) counter * (size_t) blockDataSize;

    for (size_t i = 0; i < (size_t) blockDataSize && start + i < imageSize; ++i)
        block[midiWrite.size() + i] = image[start + i];

    unsigned sum = 0;
    // The sum covers the header and the data, every byte but the last.
    for (size_t i = 0; i + 1 < block.size(); ++i)
        sum += block[i];

    block.back() = (juce::uint8) (sum & 0xFF);
    return block;
}

juce::MidiMessage carrierFor (juce::uint8 byte)
{
    // Byte 0xA7 goes as note 0x0A with velocity 0x07, so both halves stay below 16.
    return juce::MidiMessage (midiTemp[0], byte >> 4, byte & 0x0F);
}

} // namespace norvik
