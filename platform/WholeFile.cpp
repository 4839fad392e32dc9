#include "platform/WholeFile.h"

#include "platform/ReplaceFile.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cerrno>
 #include <cstring>
 #include <climits>
 #include <cstdlib>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace tesk::WholeFile
{

#if ! JUCE_WINDOWS

namespace
{
    juce::String systemWords (int error) { return juce::String (std::strerror (error)); }

    juce::String describe (mode_t mode)
    {
        if (S_ISDIR (mode))  return "it is a folder";
        if (S_ISFIFO (mode)) return "it is a named pipe";
        if (S_ISSOCK (mode)) return "it is a socket";
        if (S_ISCHR (mode) || S_ISBLK (mode)) return "it is a device";
        return "it is not a regular file";
    }

    /** A new file beside the target that becomes the target when finished; removed otherwise. */
    class NewFile
    {
    public:
        /** `mode`: the permission bits the finished file gets; -1 leaves them to the umask. */
        juce::Result open (const juce::File& folder, const juce::String& name, int mode)
        {
            // Hidden, and named so that nobody takes it for the finished file.
            juce::Random random;

            for (int attempt = 0; attempt < 100; ++attempt)
            {
                path = folder.getChildFile ("." + name + "." + juce::String::toHexString (random.nextInt()) + ".partial")
                           .getFullPathName();
                fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode < 0 ? 0666 : 0600);

                if (fd >= 0)
                {
                    if (mode >= 0 && ::fchmod (fd, (mode_t) mode) != 0)
                        return fail (errno);
                    return juce::Result::ok();
                }

                if (errno != EEXIST)
                    return juce::Result::fail (systemWords (errno));
            }

            return juce::Result::fail ("no free name for a new file in " + folder.getFullPathName());
        }

        juce::Result openExactly (const juce::String& target)
        {
            path = target;
            fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            return fd >= 0 ? juce::Result::ok() : juce::Result::fail (systemWords (errno));
        }

        ~NewFile()
        {
            if (fd >= 0)
                ::close (fd);

            if (path.isNotEmpty() && ! finished)
                ::unlink (path.toRawUTF8());
        }

        /** Every byte, or the reason why not: a write that takes fewer bytes than offered is
            continued, one that takes none or fails ends it. */
        juce::Result write (const void* data, size_t size)
        {
            const auto* p = static_cast<const char*> (data);

            while (size > 0)
            {
                const auto written = ::write (fd, p, std::min<size_t> (size, 1 << 20));

                if (written < 0 && errno == EINTR)
                    continue;

                if (written < 0)
                    return fail (errno);

                if (written == 0)
                    return fail (ENOSPC);

                p += written;
                size -= (size_t) written;
            }

            return juce::Result::ok();
        }

        /** Flushes the bytes to the disk and puts the file in the target's place. */
        juce::Result finishAs (const juce::File& target)
        {
            if (const auto closed = flushAndClose(); closed.failed())
                return closed;

            if (const auto moved = moveIntoPlace (juce::File (path), target); moved.failed())
                return moved;

            finished = true;

            // The rename itself reaches the disk with its folder; a failure here leaves the
            // new file in place all the same, so there is nothing to undo or report.
            if (const int folder = ::open (target.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                folder >= 0)
            {
                ::fsync (folder);
                ::close (folder);
            }

            return juce::Result::ok();
        }

        /** For a file created in its final place: flushed, closed, kept. */
        juce::Result finishInPlace()
        {
            if (const auto closed = flushAndClose(); closed.failed())
                return closed;

            finished = true;
            return juce::Result::ok();
        }

        /** The bytes on the disk and the file closed; a failure of either is the write's. */
        juce::Result flushAndClose()
        {
            if (::fsync (fd) != 0)
                return fail (errno);

            const int closing = ::close (fd);
            fd = -1;
            return closing != 0 ? fail (errno) : juce::Result::ok();
        }

        int descriptor() const { return fd; }

    private:
        juce::Result fail (int error) { return juce::Result::fail (systemWords (error)); }

        juce::String path;
        int fd = -1;
        bool finished = false;
    };

    /** Where the bytes for `file` go and with which permission bits, or why they cannot. */
    struct Target
    {
        juce::File file;   // the link's target when `file` was a link
        int mode = -1;     // of the file replaced; -1 for a new file
        uid_t owner = 0;
        gid_t group = 0;
    };

    juce::Result findTarget (const juce::File& file, Target& target)
    {
        const auto path = file.getFullPathName();
        struct stat info {};

        if (::stat (path.toRawUTF8(), &info) == 0)
        {
            if (! S_ISREG (info.st_mode))
                return juce::Result::fail (describe (info.st_mode));

            char resolved[PATH_MAX];
            if (::realpath (path.toRawUTF8(), resolved) == nullptr)
                return juce::Result::fail (systemWords (errno));

            target.file = juce::File (juce::CharPointer_UTF8 (resolved));
            target.mode = (int) (info.st_mode & 07777);
            target.owner = info.st_uid;
            target.group = info.st_gid;
            return juce::Result::ok();
        }

        if (errno != ENOENT)
            return juce::Result::fail (systemWords (errno));

        // A link to nothing: writing through it would make a file somewhere else.
        if (::lstat (path.toRawUTF8(), &info) == 0)
            return juce::Result::fail ("it is a link to a file that does not exist");

        if (! file.getParentDirectory().isDirectory())
            return juce::Result::fail ("the folder " + file.getParentDirectory().getFullPathName() + " does not exist");

        target.file = file;
        return juce::Result::ok();
    }

    juce::Result prepare (const Target& target, NewFile& out)
    {
        if (const auto opened = out.open (target.file.getParentDirectory(), target.file.getFileName(), target.mode); opened.failed())
            return opened;

        // Someone else's file stays theirs where the system lets us (as root); otherwise the
        // replacement is ours, as any program's new file would be.
        if (target.mode >= 0 && (target.owner != ::geteuid() || target.group != ::getegid()))
        {
            [[maybe_unused]] const auto ignored = ::fchown (out.descriptor(), target.owner, target.group);
        }

        return juce::Result::ok();
    }
}

Kind kindOf (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? Kind::other : Kind::missing;

    return S_ISREG (info.st_mode) ? Kind::regular : S_ISDIR (info.st_mode) ? Kind::folder : Kind::other;
}

juce::String whyNotAFile (const juce::File& file)
{
    struct stat info {};

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? "it is a link to a file that does not exist" : "";

    return S_ISREG (info.st_mode) ? juce::String() : describe (info.st_mode);
}

juce::Result replace (const juce::File& file, const void* data, size_t size)
{
    Target target;
    if (const auto found = findTarget (file, target); found.failed())
        return found;

    NewFile out;
    if (const auto opened = prepare (target, out); opened.failed())
        return opened;

    if (const auto written = out.write (data, size); written.failed())
        return written;

    return out.finishAs (target.file);
}

juce::Result create (const juce::File& file, const void* data, size_t size)
{
    NewFile out;
    if (const auto opened = out.openExactly (file.getFullPathName()); opened.failed())
        return opened;

    if (const auto written = out.write (data, size); written.failed())
        return written;

    return out.finishInPlace();
}

juce::Result copy (const juce::File& source, const juce::File& destination)
{
    struct Input
    {
        explicit Input (const juce::File& f) : fd (::open (f.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
        ~Input() { if (fd >= 0) ::close (fd); }
        const int fd;
    } input (source);

    const int in = input.fd;
    if (in < 0)
        return juce::Result::fail (systemWords (errno));

    struct stat info {};
    if (::fstat (in, &info) != 0)
        return juce::Result::fail (systemWords (errno));

    if (! S_ISREG (info.st_mode))
        return juce::Result::fail (source.getFileName() + ": " + describe (info.st_mode));

    Target target;
    if (const auto found = findTarget (destination, target); found.failed())
        return found;

    NewFile out;
    if (const auto opened = prepare (target, out); opened.failed())
        return opened;

    char buffer[65536];

    for (;;)
    {
        const auto got = ::read (in, buffer, sizeof (buffer));

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            return juce::Result::fail (systemWords (errno));

        if (got == 0)
            break;

        if (const auto written = out.write (buffer, (size_t) got); written.failed())
            return written;
    }

    return out.finishAs (target.file);
}

juce::Result moveIntoPlace (const juce::File& from, const juce::File& to)
{
    if (::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail (systemWords (errno));

    return juce::Result::ok();
}

#else

// The framework's streams, with the file's size checked at the end, stand in for the checked
// writes; the whole file still goes into place in one step.

Kind kindOf (const juce::File& file)
{
    if (! file.exists())
        return Kind::missing;

    return file.isDirectory() ? Kind::folder : Kind::regular;
}

juce::String whyNotAFile (const juce::File& file)
{
    return file.isDirectory() ? "it is a folder" : "";
}

namespace
{
    juce::Result writeBeside (const juce::File& file, const std::function<juce::Result (juce::FileOutputStream&)>& fill,
                              juce::int64 expectedSize)
    {
        if (const auto why = whyNotAFile (file); why.isNotEmpty())
            return juce::Result::fail (why);

        // A file its owner marked read-only is theirs to keep, whatever the move below would do.
        if (file.existsAsFile() && ! file.hasWriteAccess())
            return juce::Result::fail ("the file is read-only");

        juce::TemporaryFile temporary (file);
        {
            juce::FileOutputStream out (temporary.getFile());
            if (out.failedToOpen())
                return out.getStatus();

            if (const auto filled = fill (out); filled.failed())
                return filled;

            out.flush();
            if (out.getStatus().failed())
                return out.getStatus();
        }

        if (temporary.getFile().getSize() != expectedSize)
            return juce::Result::fail ("the disk took only part of the file");

        return moveIntoPlace (temporary.getFile(), file);
    }
}

juce::Result replace (const juce::File& file, const void* data, size_t size)
{
    return writeBeside (file, [&] (juce::FileOutputStream& out)
    {
        return out.write (data, size) ? juce::Result::ok() : juce::Result::fail ("the file could not be written");
    }, (juce::int64) size);
}

juce::Result create (const juce::File& file, const void* data, size_t size)
{
    if (file.exists())
        return juce::Result::fail ("a file of that name exists");

    return replace (file, data, size);
}

juce::Result copy (const juce::File& source, const juce::File& target)
{
    juce::MemoryBlock bytes;
    if (! source.loadFileAsData (bytes))
        return juce::Result::fail ("the file could not be read");

    return replace (target, bytes.getData(), bytes.getSize());
}

juce::Result moveIntoPlace (const juce::File& from, const juce::File& to)
{
    return tesk::replaceFile (from, to);
}

#endif

}
