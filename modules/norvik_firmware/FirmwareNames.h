#pragma once

#include <juce_core/juce_core.h>

namespace norvik
{

/** Whether a firmware file's name (without extension) fits a product, by the maker's naming of
    its firmware files. Products without a naming rule accept any name. */
bool isValidFirmwareName (const juce::String& name, unsigned int productId);

/** The name a file is judged by: its name without extension, lower-cased and trimmed. */
juce::String firmwareNameOf (const juce::File& file);

/** The same for a file's name alone (no folder), as a catalogue entry or a report gives it. */
juce::String firmwareNameOf (const juce::String& fileName);

/** The file names a product's firmware comes in, as a user would look for them, e.g.
    "kelvo_pro_x_*.bin"; empty for products that take a file of any name. */
juce::String expectedFirmwareNames (unsigned int productId);

/** The version a firmware file's name ends in: "7" for "kelvo_pro_x_v7.bin", "1.2" for
    "kelvo_pro_x_1.2.bin"; empty when its last part is no version. */
juce::String versionInFirmwareName (const juce::String& fileName);

} // namespace norvik
