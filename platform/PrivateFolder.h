#pragma once

#include <juce_core/juce_core.h>

namespace tesk
{

/** A folder of the program's own in the system's temporary folder, for files that must not
    outlive the work they serve (a firmware image on its way to a device). It is made new, never
    taken over from whoever made a folder of that name first, and only its owner may enter it,
    so nothing in it can be a link planted by someone else.

    It goes, with the files named through file(), when this object goes, and also when the
    process is ended meanwhile by SIGTERM, SIGHUP or SIGINT, as long as nothing else in the
    process handles that signal (the process then still ends by that signal, as it would have). */
class PrivateFolder final
{
public:
    /** Makes the folder; `prefix` begins its name. */
    explicit PrivateFolder (const juce::String& prefix);
    ~PrivateFolder();

    /** Whether the folder was made; otherwise getStatus() says why. */
    bool isValid() const { return slot >= 0; }
    const juce::Result& getStatus() const { return status; }

    const juce::File& getFolder() const { return folder; }

    /** A file in the folder, removed with it. At most four names per folder. */
    juce::File file (const juce::String& name);

private:
    juce::File folder;
    juce::Result status { juce::Result::ok() };
    int slot = -1;
    int numFiles = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PrivateFolder)
};

} // namespace tesk
