#pragma once

#include <juce_core/juce_core.h>

namespace tesk
{

/** The last step of writing a file whole: `temporary` (written and closed, on the same volume)
    takes the place of `target` in one step, replacing a file already there, so that a reader
    sees either the old contents or the new, never a part. On Windows the move is also written
    through to the disk before this returns. A failure says why in the system's words, without naming the file. */
juce::Result replaceFile (const juce::File& temporary, const juce::File& target);

} // namespace tesk
