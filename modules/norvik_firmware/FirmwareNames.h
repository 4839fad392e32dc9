#pragma once

#include <juce_core/juce_core.h>

namespace norvik
{

/** Whether a firmware file's name (without extension) fits a product, by the maker's naming of
    its firmware files. Products without a naming rule accept any name. */
bool isValidFirmwareName (const juce::String& name, unsigned int productId);

/** The name a file is judged by: its name without extension, lower-cased and trimmed. */
juce::String firmwareNameOf (const juce::File& file);

} // namespace norvik
