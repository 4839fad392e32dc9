/*
 * Creates one temporary folder per process, named from the process id and a random hex number, on
 * first use, and on non-Windows makes it owner-only. isolateFromUserFolders points the settings
 * and runtime environment variables at children of it, and freshFolder hands each test an emptied
 * named child.
 */
#include "tests/support/TestFolders.h"

#include <cstdlib>
#include <sys/stat.h>

#if JUCE_WINDOWS
 #include <process.h>
#else
 #include <unistd.h>
#endif

namespace tesk::test
{
namespace
{
    // Private to the user; on Windows a new folder in the user's own temporary folder is already.
    void makePrivate (const juce::File& folder)
    {
       #if ! JUCE_WINDOWS
        ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
       #else
        juce::ignoreUnused (folder);
       #endif
    }
}

juce::File processFolder()
{
    // A function-local static, so it is built once and every call returns the same folder.
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("tesk-tests-" + juce::String ((int) ::getpid()) + "-"
                                    + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
        f.createDirectory();
        makePrivate (f);
        return f;
    }();
    return folder;
}

void isolateFromUserFolders()
{
    auto setIfUnset = [] (const char* name, const juce::File& folder)
    {
        // A variable the caller already set is kept, and no folder is made for it.
        if (std::getenv (name) == nullptr)
        {
            folder.createDirectory();
            makePrivate (folder);
            ::setenv (name, folder.getFullPathName().toRawUTF8(), 1);
        }
    };

    setIfUnset ("TESK_SETTINGS_DIR", processFolder().getChildFile ("settings"));
    setIfUnset ("XDG_RUNTIME_DIR", processFolder().getChildFile ("runtime"));
}

juce::File freshFolder (const juce::String& name)
{
    auto folder = processFolder().getChildFile (name);
    // Deleting first empties a folder an earlier call with the same name left behind.
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
}
