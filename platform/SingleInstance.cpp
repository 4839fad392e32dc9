#include "platform/SingleInstance.h"

#include "platform/OutsideText.h"

#if JUCE_LINUX || JUCE_BSD
 #include <fcntl.h>
 #include <poll.h>
 #include <sys/file.h>
 #include <sys/socket.h>
 #include <sys/stat.h>
 #include <sys/un.h>
 #include <unistd.h>
 #include <thread>
#endif

namespace tesk
{

#if JUCE_LINUX || JUCE_BSD

namespace
{
    /** A folder for the lock and the socket that no other user can reach, or an empty string. */
    juce::String privateRuntimeFolder()
    {
        auto isPrivate = [] (const juce::String& path)
        {
            struct stat info {};
            return ::lstat (path.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
                   && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
        };

        const auto runtime = tesk::OutsideText::environmentVariable ("XDG_RUNTIME_DIR", {});
        if (runtime.startsWithChar ('/') && isPrivate (runtime))
            return runtime;

        const juce::String fallback = "/tmp/tesk-" + juce::String ((int) ::getuid());
        ::mkdir (fallback.toRawUTF8(), 0700);
        return isPrivate (fallback) ? fallback : juce::String();
    }

    sockaddr_un socketAddress (const juce::String& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        path.copyToUTF8 (address.sun_path, sizeof (address.sun_path) - 1);
        return address;
    }

    bool sendCommandLine (const juce::String& socketPath, const juce::String& commandLine)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;

        auto address = socketAddress (socketPath);
        bool delivered = false;

        if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0)
        {
            const auto* text = commandLine.toRawUTF8();
            auto remaining = std::strlen (text);

            while (remaining > 0)
            {
                const auto written = ::write (fd, text, remaining);
                if (written <= 0)
                    break;
                text += written;
                remaining -= (size_t) written;
            }

            ::shutdown (fd, SHUT_WR);

            // Wait (bounded) for the running instance to confirm.
            pollfd p { fd, POLLIN, 0 };
            char ack = 0;
            delivered = ::poll (&p, 1, 2000) > 0 && ::read (fd, &ack, 1) == 1;
        }

        ::close (fd);
        return delivered;
    }
}

struct SingleInstance::Listener
{
    Listener (int listeningFd, juce::String path, std::function<void (const juce::String&)> callback)
        : fd (listeningFd), socketPath (std::move (path)), onCommandLine (std::move (callback))
    {
        ::pipe2 (wakePipe, O_CLOEXEC);
        thread = std::thread ([this] { run(); });
    }

    ~Listener()
    {
        const char stop = 1;
        [[maybe_unused]] auto ignored = ::write (wakePipe[1], &stop, 1);
        thread.join();
        ::close (fd);
        ::close (wakePipe[0]);
        ::close (wakePipe[1]);
        ::unlink (socketPath.toRawUTF8());
    }

    void run()
    {
        for (;;)
        {
            pollfd fds[2] { { fd, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };
            if (::poll (fds, 2, -1) < 0)
                continue;

            if (fds[1].revents != 0)
                return;

            if ((fds[0].revents & POLLIN) != 0)
                serve (::accept4 (fd, nullptr, nullptr, SOCK_CLOEXEC));
        }
    }

    void serve (int client)
    {
        if (client < 0)
            return;

        ucred peer {};
        socklen_t length = sizeof (peer);
        const bool sameUser = ::getsockopt (client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
                              && peer.uid == ::getuid();

        if (sameUser)
        {
            juce::MemoryBlock received;
            char buffer[4096];
            pollfd p { client, POLLIN, 0 };

            // A command line is small; stop at 64 kB or after a second of silence.
            while (received.getSize() < 65536 && ::poll (&p, 1, 1000) > 0)
            {
                const auto n = ::read (client, buffer, sizeof (buffer));
                if (n <= 0)
                    break;
                received.append (buffer, (size_t) n);
            }

            const char ack = 1;
            [[maybe_unused]] auto ignored = ::write (client, &ack, 1);

            // The running window still comes to the front; a command line that is not text is dropped.
            const auto commandLine = OutsideText::fromUtf8 (received).value_or (juce::String());
            juce::MessageManager::callAsync ([callback = onCommandLine, commandLine] { callback (commandLine); });
        }

        ::close (client);
    }

    int fd;
    juce::String socketPath;
    std::function<void (const juce::String&)> onCommandLine;
    int wakePipe[2] { -1, -1 };
    std::thread thread;
};

SingleInstance::SingleInstance (const juce::String& applicationName)
    : key (applicationName.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-./")
                          .replaceCharacters (" ./", "___"))
{
}

SingleInstance::~SingleInstance()
{
    listener.reset();

    if (lockFd >= 0)
        ::close (lockFd);
}

bool SingleInstance::isImplementedHere() { return true; }

bool SingleInstance::handOverToRunningInstance (const juce::String& commandLine,
                                                std::function<void (const juce::String&)> onAnotherInstance)
{
    const auto folder = privateRuntimeFolder();

    if (folder.isEmpty())
    {
        std::fprintf (stderr, "Cannot find a private folder for the single-instance check; running anyway.\n");
        return false;
    }

    const auto lockPath = folder + "/" + key + ".lock";
    const auto socketPath = folder + "/" + key + ".sock";

    lockFd = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    if (lockFd >= 0 && ::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        // Another live process holds the lock (it dies with its holder). It may still be
        // starting up, so give its socket a moment to appear.
        for (int attempt = 0; attempt < 30; ++attempt)
        {
            if (sendCommandLine (socketPath, commandLine))
                break;
            juce::Thread::sleep (100);
        }

        ::close (lockFd);
        lockFd = -1;
        return true;
    }

    ::unlink (socketPath.toRawUTF8());

    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto address = socketAddress (socketPath);

    if (fd < 0 || ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ::listen (fd, 4) != 0)
    {
        if (fd >= 0)
            ::close (fd);
        std::fprintf (stderr, "Cannot listen on %s; later starts will not reach this one.\n", socketPath.toRawUTF8());
        return false;
    }

    listener = std::make_unique<Listener> (fd, socketPath, std::move (onAnotherInstance));
    return false;
}

#else

struct SingleInstance::Listener {};

SingleInstance::SingleInstance (const juce::String& applicationName) : key (applicationName) {}
SingleInstance::~SingleInstance() = default;
bool SingleInstance::isImplementedHere() { return false; }

bool SingleInstance::handOverToRunningInstance (const juce::String&, std::function<void (const juce::String&)>)
{
    return false;
}

#endif

} // namespace tesk
