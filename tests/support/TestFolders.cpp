#include "tests/support/TestFolders.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tesk::test
{
juce::File processFolder()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("tesk-tests-" + juce::String ((int) ::getpid()) + "-"
                                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
        f.createDirectory();
        ::chmod (f.getFullPathName().toRawUTF8(), 0700);
        return f;
    }();
    return folder;
}

void isolateFromUserFolders()
{
    auto setIfUnset = [] (const char* name, const juce::File& folder)
    {
        if (std::getenv (name) == nullptr)
        {
            folder.createDirectory();
            ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
            ::setenv (name, folder.getFullPathName().toRawUTF8(), 1);
        }
    };

    setIfUnset ("TESK_SETTINGS_DIR", processFolder().getChildFile ("settings"));
    setIfUnset ("XDG_RUNTIME_DIR", processFolder().getChildFile ("runtime"));
}

juce::File freshFolder (const juce::String& name)
{
    auto folder = processFolder().getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
}
