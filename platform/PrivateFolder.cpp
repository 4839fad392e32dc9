/*
 * Makes a temporary folder that belongs to this process and removes it, with the files named
 * through file(), when the object is destroyed or, outside Windows, when SIGTERM, SIGHUP or SIGINT
 * end the process. Each live folder takes one of eight fixed slots of plain character arrays, and
 * the signal handler walks those slots without a lock. Construction and destruction take
 * registryLock to claim and free slots and to count live folders, so the handlers are installed
 * with the first folder and taken away with the last. On Windows the folder is made with the
 * framework's calls and only the destructor removes it.
 */
#include "platform/PrivateFolder.h"

#if ! JUCE_WINDOWS
 #include <atomic>
 #include <cerrno>
 #include <csignal>
 #include <cstring>
 #include <mutex>
 #include <unistd.h>
#endif

namespace tesk
{

#if ! JUCE_WINDOWS

namespace
{
    // The slot table has a fixed size so the handler follows no pointer and allocates nothing; a
    // ninth folder at once makes construction fail, and a fifth name in one folder is returned but
    // not registered.
    constexpr int maxFolders = 8;
    constexpr int maxFiles = 4;
    // Counts the terminating NUL: copyPath refuses a path of 1024 UTF-8 bytes or more.
    constexpr size_t maxPath = 1024;

    /** What the signal handler removes: plain bytes it can read without taking a lock. A slot
        is filled before it is marked used, and unmarked before it is reused. */
    struct Slot
    {
        // The handler reads this flag; it is set only after folder and numFiles are written.
        std::atomic<bool> used { false };
        // Raised only after the path it counts has been copied into files.
        std::atomic<int> numFiles { 0 };
        char folder[maxPath] {};
        char files[maxFiles][maxPath] {};
    };

    Slot slots[maxFolders];
    std::mutex registryLock;
    // Guarded by registryLock; it counts constructed folders not yet destroyed and decides when
    // the handlers go in and come out.
    int liveFolders = 0;

    constexpr int cleanedSignals[] { SIGTERM, SIGHUP, SIGINT };
    // Records which entries of cleanedSignals got this handler, so removeHandlers restores only
    // those.
    bool installedFor[std::size (cleanedSignals)] {};

    // Removes the registered files before the folder, because rmdir removes only an empty folder;
    // a folder still holding other files stays.
    extern "C" void removeFoldersAndEnd (int signalNumber)
    {
        for (auto& slot : slots)
        {
            if (! slot.used.load())
                continue;

            // std::min keeps the index inside files whatever count is read.
            for (int i = 0; i < std::min (slot.numFiles.load(), maxFiles); ++i)
                ::unlink (slot.files[i]);

            ::rmdir (slot.folder);
        }

        // The handler was installed to reset itself: the signal, raised again, ends the process
        // as it would have ended without us.
        ::raise (signalNumber);
    }

    // Called under registryLock when the first folder is made.
    void installHandlers()
    {
        for (size_t i = 0; i < std::size (cleanedSignals); ++i)
        {
            struct sigaction current {};
            // A signal whose current disposition cannot be read is skipped.
            if (::sigaction (cleanedSignals[i], nullptr, &current) != 0)
                continue;

            // A signal the process ignores or handles itself is left to it.
            if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)
                continue;

            struct sigaction ours {};
            ours.sa_handler = removeFoldersAndEnd;
            // SA_RESETHAND restores the default disposition as the handler starts, and the raise
            // at its end relies on that.
            ours.sa_flags = SA_RESETHAND;
            sigemptyset (&ours.sa_mask);
            installedFor[i] = ::sigaction (cleanedSignals[i], &ours, nullptr) == 0;
        }
    }

    // Restores SIG_DFL only where this handler is still the one installed; a handler that other
    // code set in the meantime stays.
    void removeHandlers()
    {
        for (size_t i = 0; i < std::size (cleanedSignals); ++i)
        {
            if (! installedFor[i])
                continue;

            installedFor[i] = false;
            struct sigaction current {};
            if (::sigaction (cleanedSignals[i], nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0
                && current.sa_handler == removeFoldersAndEnd)
                ::signal (cleanedSignals[i], SIG_DFL);
        }
    }

    // Returns false instead of truncating, so a slot never holds a shortened path: a 1023-byte
    // path fits with its NUL, a 1024-byte one fails.
    bool copyPath (char* destination, const juce::String& path)
    {
        if (path.getNumBytesAsUTF8() >= maxPath)
            return false;

        path.copyToUTF8 (destination, maxPath);
        return true;
    }
}

PrivateFolder::PrivateFolder (const juce::String& prefix)
{
    // mkdtemp replaces the trailing six X's with characters that make the name unique.
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + "XXXXXX").getFullPathName();
    // One byte more for the NUL; the buffer must be writable because mkdtemp rewrites the name in
    // place.
    std::vector<char> name ((size_t) pattern.getNumBytesAsUTF8() + 1);
    pattern.copyToUTF8 (name.data(), name.size());

    // Held across the slot search, the folder's creation and its registration, so two constructors
    // cannot claim the same slot.
    const std::lock_guard<std::mutex> lock (registryLock);

    int free = -1;
    for (int i = 0; i < maxFolders && free < 0; ++i)
        if (! slots[i].used.load())
            free = i;

    // name.size() counts the NUL, as copyPath does, so a path that would not fit a slot is refused
    // before any folder exists.
    if (free < 0 || name.size() >= maxPath)
    {
        status = juce::Result::fail (free < 0 ? "too many temporary folders at once" : "the temporary folder's path is too long");
        return;
    }

    // mkdtemp makes a new folder of mode 0700 under a name nobody had, or fails.
    if (::mkdtemp (name.data()) == nullptr)
    {
        status = juce::Result::fail ("cannot make a folder in " + pattern.upToLastOccurrenceOf ("/", false, false) + ": "
                                     + juce::String (std::strerror (errno)));
        return;
    }

    folder = juce::File (juce::CharPointer_UTF8 (name.data()));

    auto& entry = slots[free];
    copyPath (entry.folder, folder.getFullPathName());
    entry.numFiles = 0;
    // Set last, after the path and the count, as Slot requires.
    entry.used = true;
    // A slot of 0 or more is what isValid() and the destructor test.
    slot = free;

    if (liveFolders++ == 0)
        installHandlers();
}

// Deletes the folder before freeing the slot, so a signal during the deletion still finds it
// registered; a failed construction has slot -1 and nothing to remove.
PrivateFolder::~PrivateFolder()
{
    if (slot < 0)
        return;

    folder.deleteRecursively();

    const std::lock_guard<std::mutex> lock (registryLock);
    slots[slot].used = false;

    if (--liveFolders == 0)
        removeHandlers();
}

juce::File PrivateFolder::file (const juce::String& name)
{
    const auto result = folder.getChildFile (name);

    // A name is registered only while fewer than maxFiles are and its path fits; an unregistered
    // file is still returned and goes with the destructor's recursive delete, not with the signal
    // handler.
    if (slot >= 0 && numFiles < maxFiles && copyPath (slots[slot].files[numFiles], result.getFullPathName()))
        slots[slot].numFiles = ++numFiles;

    return result;
}

#else

PrivateFolder::PrivateFolder (const juce::String& prefix)
{
    // getNonexistentChildFile picks a name not in use and createDirectory makes it; slot 0 only
    // marks success here, as there is no slot table.
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile (prefix, {}, false);

    if (folder.createDirectory().wasOk())
        slot = 0;
    else
        status = juce::Result::fail ("cannot make a folder in " + folder.getParentDirectory().getFullPathName());
}

PrivateFolder::~PrivateFolder()
{
    if (slot >= 0)
        folder.deleteRecursively();
}

juce::File PrivateFolder::file (const juce::String& name)
{
    return folder.getChildFile (name);
}

#endif

} // namespace tesk
