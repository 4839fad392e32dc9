#pragma once

#include <juce_core/juce_core.h>

namespace norvik
{

/** The image an upgrade is about to write, as the user knows it: named in the confirmation
    before anything is erased, in the state line and in the final state. */
struct FirmwareImage
{
    juce::String fileName;   // the chosen file's name, or the catalogue's name of a downloaded one
    juce::int64 size = 0;
    juce::String version;    // from the catalogue or the file's name; empty when neither tells

    /** "kelvo_pro_x_v7.bin (3.3 kB, version 7)"; without the version when it is not known. */
    juce::String describe() const;

    /** "version 7", or the file's name when its version is not known. */
    juce::String versionOrName() const;
};

/** "900 bytes", "3.3 kB" (1 kB = 1000 bytes, one decimal). */
juce::String describeSize (juce::int64 bytes);

/** "63,487": a byte count as a reader takes it in. */
juce::String withThousands (juce::int64 number);

/** Whether an image can go to a product's loader at all: its size, and, when checkName is set,
    its file name against the product's naming. A refusal says why and what to do; it is made
    before anything reaches the device. */
juce::Result checkFirmwareImage (const FirmwareImage& image, int productId, bool checkName);

} // namespace norvik
