/*
 * Writes to a temporary file next to the target and only then puts it in the target's place.
 */
#include "core/WholeFile.h"

#include "platform/ReplaceFile.h"

namespace WholeFile
{
juce::Result replace (const juce::File& file, const void* data, size_t size)
{
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (out.failedToOpen())
            return out.getStatus();

        out.write (data, size);
        out.flush();

        if (out.getStatus().failed())
            return out.getStatus();
    }

    // The inner block has closed the stream by now.
    return tesk::replaceFile (temporary.getFile(), file);
}
}
