#pragma once

#include <juce_core/juce_core.h>

/** Writing a file whole, for what the program saves for people (pictures, monitor logs): through
    a temporary file beside it, so that a failed write leaves an earlier file as it was. */
namespace WholeFile
{
    /** Replaces the file's contents; a failure says why, in the system's words. */
    juce::Result replace (const juce::File& file, const void* data, size_t size);

    inline juce::Result replace (const juce::File& file, const juce::String& text)
    {
        return replace (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
}
