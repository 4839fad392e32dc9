#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace norvik
{

//==============================================================================
// Enter-upgrade-mode requests. Bytes 3 and 4 carry the upgrade id in two 7-bit halves.

inline constexpr std::array<juce::uint8, 9> firmwareUpgradeRequest { 0xF0, 0x1D, 0x03, 0x00, 0x5E, 0x00, 0x7F, 0x7F, 0xF7 };
inline constexpr std::array<juce::uint8, 8> firmwareUpgradeRequest8 { 0xF0, 0x1D, 0x03, 0x00, 0x5E, 0x55, 0x7F, 0xF7 };

/** The request in its 9-byte form when `length` is more than 8, in its 8-byte form otherwise. */
juce::MidiMessage makeFirmwareUpgradeRequestX (int productId, int length);
juce::MidiMessage makeFirmwareUpgradeRequest (int productId);

//==============================================================================
// Loader command frames: ten 0x55, 1D 03 00 49, command, parameter, checksum.

using Frame = std::array<juce::uint8, 17>;

inline constexpr Frame midiConnect { 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x1D, 0x03, 0x00, 0x49, 0x7F, 0x00, 0x00 };
inline constexpr Frame midiErase   { 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x1D, 0x03, 0x00, 0x49, 0x00, 0x70, 0x00 };
inline constexpr Frame midiWrite   { 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x1D, 0x03, 0x00, 0x49, 0x01, 0x00, 0x00 };
inline constexpr Frame midiReset   { 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x1D, 0x03, 0x00, 0x49, 0x02, 0x00, 0x00 };

/** The carrier of one byte: a note-on on channel 16 whose note and velocity are its halves. */
inline constexpr std::array<juce::uint8, 3> midiTemp { 0x9F, 0x00, 0x00 };

namespace ReplyCode
{
    enum : juce::uint8
    {
        connected = 0x7F,
        erased = 0x00,
        blockWritten = 0x01,
        resetDone = 0x02
    };
}

inline constexpr int blockDataSize = 512;
inline constexpr int writeBlockSize = 530;   // header, 512 image bytes, checksum
inline constexpr juce::int64 minimumImageSize = 512;
inline constexpr juce::int64 maximumImageSize = 63487;  // 0xF7FF

/** The erase parameter of a product id below 200; ids of 200 and more have none. */
juce::uint8 erase15 (int productId);
inline constexpr int erase15Entries = 200;

/** The frame with its checksum (the sum of bytes 0 to 15) in byte 16. */
Frame withChecksum (Frame frame);

/** The erase frame for a product, parameter and checksum filled in. */
Frame eraseFrameFor (int productId);

using WriteBlock = std::array<juce::uint8, writeBlockSize>;

/** Block `counter` of an image: header, the 512 bytes from counter * 512 (zero bytes past the
    image's end), and the checksum of all that. */
WriteBlock makeWriteBlock (const juce::uint8* image, size_t imageSize, int counter);

juce::MidiMessage carrierFor (juce::uint8 byte);

//==============================================================================
/** The second component of the operating system's version number, as the framework reports
    it relative to its macOS base; it decides whether write blocks are paced. */
int readMacMajor();

/** Block bytes are paced (one 1 ms pause per two messages) from this readMacMajor() on. */
inline constexpr int throttleFromMacMajor = 15;

} // namespace norvik
