/*
 * Checks the bytes an upgrade puts on the wire. These are the SysEx request that makes a device
 * restart into its loader, the loader frames with their checksums, the 530-byte write blocks cut
 * from an image, and the switch that turns throttling on. Frames are compared byte for byte with
 * fixed vectors, so any change to a template or to the checksum rule shows up here. The frame
 * builders fill copies of shared templates, and one test checks that the templates themselves stay
 * untouched.
 */
#include <gtest/gtest.h>

#include "norvik_firmware/UpgradeProtocol.h"

namespace
{
// Copies a message's raw bytes into ints, so a whole message compares with a vector literal and a
// mismatch prints readably.
std::vector<int> bytesOf (const juce::MidiMessage& message)
{
    return std::vector<int> (message.getRawData(), message.getRawData() + message.getRawDataSize());
}

TEST (UpgradeRequest, CarriesTheUpgradeIdInSevenBitHalves)
{
    // Each request is framed by 0xF0 and 0xF7. The X form takes a second argument and comes out
    // one byte shorter, eight bytes instead of nine.
    EXPECT_EQ (bytesOf (norvik::makeFirmwareUpgradeRequest (177)),
               (std::vector<int> { 0xF0, 0x1D, 0x03, 0x01, 0x30, 0x00, 0x7F, 0x7F, 0xF7 }));
    EXPECT_EQ (bytesOf (norvik::makeFirmwareUpgradeRequestX (101, 8)),
               (std::vector<int> { 0xF0, 0x1D, 0x03, 0x00, 0x65, 0x55, 0x7F, 0xF7 }));
    EXPECT_EQ (bytesOf (norvik::makeFirmwareUpgradeRequest (94)),
               (std::vector<int> { 0xF0, 0x1D, 0x03, 0x00, 0x5E, 0x00, 0x7F, 0x7F, 0xF7 }));
    // The S family asks the loader id 110; 89 asks 79.
    EXPECT_EQ (bytesOf (norvik::makeFirmwareUpgradeRequest (112))[4], 110);
    EXPECT_EQ (bytesOf (norvik::makeFirmwareUpgradeRequest (89))[4], 79);
}

TEST (LoaderFrames, ConnectFrameOnTheWire)
{
    std::vector<std::vector<int>> wire;
    // Each byte of the checksummed frame travels as its own three-byte carrier message, so the
    // wire holds one message per frame byte: seventeen here.
    for (auto byte : norvik::withChecksum (norvik::midiConnect))
        wire.push_back (bytesOf (norvik::carrierFor (byte)));

    // The first ten carriers are identical, and the seven after them are listed in order.
    std::vector<std::vector<int>> expected (10, { 0x9F, 0x05, 0x05 });
    for (auto tail : std::vector<std::vector<int>> { { 0x9F, 0x01, 0x0D }, { 0x9F, 0x00, 0x03 }, { 0x9F, 0x00, 0x00 },
                                                     { 0x9F, 0x04, 0x09 }, { 0x9F, 0x07, 0x0F }, { 0x9F, 0x00, 0x00 },
                                                     { 0x9F, 0x03, 0x0A } })
        expected.push_back (tail);

    EXPECT_EQ (wire, expected);
}

TEST (LoaderFrames, ChecksumsAndEraseParameters)
{
    // Index 16 is the last byte of a checksummed frame, the one the checksum fills.
    EXPECT_EQ (norvik::withChecksum (norvik::midiConnect)[16], 0x3A);
    EXPECT_EQ (norvik::withChecksum (norvik::midiReset)[16], 0xBD);

    // Rows of product id, expected byte 15 and expected checksum. Byte 15 takes one of two values
    // depending on the id, and the checksum changes with it.
    const std::tuple<int, int, int> erase[] { { 94, 0x71, 0x2C }, { 130, 0x71, 0x2C }, { 182, 0x71, 0x2C },
                                              { 183, 0x71, 0x2C }, { 79, 0x70, 0x2B }, { 0, 0x70, 0x2B },
                                              { 199, 0x70, 0x2B } };
    for (const auto& [id, parameter, checksum] : erase)
    {
        const auto frame = norvik::eraseFrameFor (id);
        EXPECT_EQ (frame[14], 0x00) << id;
        EXPECT_EQ (frame[15], parameter) << id;
        EXPECT_EQ (frame[16], checksum) << id;
    }

    // The templates themselves are never changed by filling in a frame.
    EXPECT_EQ (norvik::midiConnect[16], 0x00);
    EXPECT_EQ (norvik::midiErase[15], 0x70);
}

// Adds the first count bytes of a block and keeps the low eight bits. Byte 529 of every write
// block must equal this sum.
unsigned sumOf (const norvik::WriteBlock& block, size_t count)
{
    unsigned sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += block[i];
    return sum & 0xFF;
}

TEST (WriteBlocks, HeaderDataPaddingAndChecksum)
{
    struct Case
    {
        size_t imageSize;
        int blocks;
        size_t imageBytesInLastBlock;
    };

    // Rows of image size, block count and image bytes in the last block. 1000 bytes round up to 2
    // blocks, with 1000 − 512 = 488 bytes in the second. 63487 bytes give 124 blocks, the last
    // holding 63487 − 123·512 = 511.
    for (const auto c : { Case { 512, 1, 512 }, Case { 1000, 2, 488 }, Case { 63487, 124, 511 } })
    {
        std::vector<juce::uint8> image (c.imageSize);
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = (juce::uint8) (1 + (i * 7) % 255);  // never zero, so padding shows

        const int expectedBlocks = (int) ((c.imageSize + 511) / 512);
        ASSERT_EQ (expectedBlocks, c.blocks);

        for (int counter = 0; counter < c.blocks; ++counter)
        {
            const auto block = norvik::makeWriteBlock (image.data(), image.size(), counter);
            SCOPED_TRACE ("image " + std::to_string (c.imageSize) + ", block " + std::to_string (counter));

            // Block layout: bytes 0–14 copy the write template, 15 is the counter and 16 is zero.
            // Bytes 17–528 carry 512 image bytes, zero-padded once the image ends, and 529 is the
            // checksum over everything before it.
            EXPECT_TRUE (std::equal (block.begin(), block.begin() + 15, norvik::midiWrite.begin()));
            EXPECT_EQ (block[15], counter);
            EXPECT_EQ (block[16], 0x00);
            EXPECT_EQ (block[529], sumOf (block, 529));

            // Every block but the last is full. In the last block, positions past the image must
            // read zero.
            const size_t imageBytes = counter + 1 < c.blocks ? 512 : c.imageBytesInLastBlock;
            for (size_t i = 0; i < 512; ++i)
                ASSERT_EQ (block[17 + i], i < imageBytes ? image[(size_t) counter * 512 + i] : 0) << "data byte " << i;
        }
    }
}

TEST (Throttle, IsOnUnlessTheSystemReportsAnOlderMacOS)
{
    // On Linux and Windows the framework's numbering puts the difference far above 15.
   #if JUCE_MAC
    GTEST_SKIP() << "depends on the macOS version";
   #else
    // Off macOS the reported major version must reach throttleFromMacMajor, so throttling stays
    // on.
    EXPECT_GE (norvik::readMacMajor(), norvik::throttleFromMacMajor);
   #endif
}
}
