/*
 * On Linux and BSD, lets a later start of the program pass its arguments to the one already
 * running. The first process to take an exclusive flock on a lock file in a private runtime folder
 * binds a Unix socket beside it and starts a Listener thread. That thread accepts connections from
 * the same user, reads NUL-separated arguments, answers with one byte and posts the decoded list
 * to the message thread. A process that finds the lock held retries sendOnce until a deadline and
 * picks its message by how the last try ended. On other platforms nothing is checked and every
 * start runs; encode and decode serve both sides.
 */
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
 #include <cerrno>
 #include <cstring>
 #include <thread>
#endif

namespace tesk
{

#if JUCE_LINUX || JUCE_BSD

namespace
{
    // The capacity includes the NUL, so fitsSocketAddress needs a path strictly shorter.
    constexpr size_t socketPathCapacity = sizeof (sockaddr_un::sun_path);

    // The system allows about 2 MB of arguments; a message is never longer than that.
    constexpr size_t largestMessage = 4 * 1024 * 1024;

    bool fitsSocketAddress (const juce::String& path) { return path.getNumBytesAsUTF8() < socketPathCapacity; }

    /** A folder for the lock and the socket that no other user can reach, and in which the
        socket's path fits a socket address; an empty string when there is none. */
    juce::String privateRuntimeFolder (const juce::String& socketName)
    {
        // lstat does not follow a symbolic link, so a link never counts as the folder; the path
        // must be a directory owned by this user with no group or other permission bits set.
        auto isPrivate = [] (const juce::String& path)
        {
            struct stat info {};
            return ::lstat (path.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
                   && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
        };

        // A longer path would be cut off, and the socket made outside the private folder.
        const auto runtime = tesk::OutsideText::environmentVariable ("XDG_RUNTIME_DIR", {});
        // XDG_RUNTIME_DIR is used only when it is an absolute path.
        if (runtime.startsWithChar ('/') && isPrivate (runtime) && fitsSocketAddress (runtime + "/" + socketName))
            return runtime;

        // Otherwise a per-user folder under /tmp is used; mkdir's result is ignored, and isPrivate
        // then judges whatever is there, refusing for example a folder that another user owns.
        const juce::String fallback = "/tmp/tesk-" + juce::String ((int) ::getuid());
        ::mkdir (fallback.toRawUTF8(), 0700);
        return isPrivate (fallback) && fitsSocketAddress (fallback + "/" + socketName) ? fallback : juce::String();
    }

    sockaddr_un socketAddress (const juce::String& path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // Callers have already checked that the path fits, so the copy is never shortened.
        path.copyToUTF8 (address.sun_path, sizeof (address.sun_path));
        return address;
    }

    /** Waits, until the deadline at most, for the socket to be ready; false on time-out. */
    bool waitFor (int fd, short events, juce::uint32 deadline)
    {
        // Each pass recomputes the time left, so a poll interrupted by a signal resumes with only
        // what remains: with the deadline at 5000 and the counter at 4800, it polls for 200 ms.
        for (;;)
        {
            const auto now = juce::Time::getMillisecondCounter();
            if (now >= deadline)
                return false;

            pollfd p { fd, events, 0 };
            const int ready = ::poll (&p, 1, (int) (deadline - now));

            if (ready > 0)
                return true;

            // EINTR goes round again; a time-out or any other error gives false.
            if (ready == 0 || errno != EINTR)
                return false;
        }
    }

    enum class Attempt
    {
        delivered,
        notListening,   // no socket, or nobody accepts on it
        busy,           // the running instance did not take the message in time
        failed
    };

    // Closes the descriptor when it leaves scope, on every return path of sendOnce and serve.
    struct Socket
    {
        explicit Socket (int descriptor) : fd (descriptor) {}
        ~Socket() { if (fd >= 0) ::close (fd); }
        const int fd;
    };

    /** One try at handing the message over, within the deadline. Nothing here may raise
        SIGPIPE: the running instance may go away at any moment. */
    Attempt sendOnce (const juce::String& socketPath, const juce::MemoryBlock& message, juce::uint32 deadline,
                      juce::String& problem)
    {
        // Non-blocking, so connect, send and the final recv all wait through waitFor and keep to
        // the deadline.
        const Socket socket (::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (socket.fd < 0)
        {
            problem = std::strerror (errno);
            return Attempt::failed;
        }

        // Without waiting: a blocking connect to a full queue waits for as long as it stays full.
        auto address = socketAddress (socketPath);
        if (::connect (socket.fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        {
            // On a Unix socket, EAGAIN from connect means the listener's backlog is full.
            if (errno == EAGAIN)
                return Attempt::busy;

            // ENOENT means there is no socket file yet, for example while the first instance is
            // starting; ECONNREFUSED means a file with nobody listening on it.
            if (errno == ECONNREFUSED || errno == ENOENT)
                return Attempt::notListening;

            if (errno != EINPROGRESS)
            {
                problem = std::strerror (errno);
                return Attempt::failed;
            }

            // The connect is still in progress: once the socket is writable, SO_ERROR says whether
            // it succeeded.
            int error = 0;
            socklen_t length = sizeof (error);
            if (! waitFor (socket.fd, POLLOUT, deadline))
                return Attempt::busy;

            if (::getsockopt (socket.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                return Attempt::notListening;
        }

        const auto* bytes = static_cast<const char*> (message.getData());
        auto remaining = message.getSize();

        while (remaining > 0)
        {
            // MSG_NOSIGNAL makes a send to a closed peer return EPIPE instead of raising SIGPIPE,
            // and that ends in the last branch as a failure.
            const auto sent = ::send (socket.fd, bytes, remaining, MSG_NOSIGNAL);

            if (sent > 0)
            {
                bytes += sent;
                remaining -= (size_t) sent;
            }
            else if (sent < 0 && errno == EINTR)
            {
                continue;
            }
            else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            {
                if (! waitFor (socket.fd, POLLOUT, deadline))
                    return Attempt::busy;
            }
            else
            {
                problem = "the running instance stopped reading";
                return Attempt::failed;
            }
        }

        ::shutdown (socket.fd, SHUT_WR);

        // The running instance confirms with one byte.
        char ack = 0;
        // Closing the write side lets the listener's recv see end of stream without its one-second
        // wait; a byte that is missing or late counts as busy, so the caller tries again.
        return waitFor (socket.fd, POLLIN, deadline) && ::recv (socket.fd, &ack, 1, 0) == 1 ? Attempt::delivered : Attempt::busy;
    }
}

// Owns the listening socket and a wake pipe; its thread blocks in poll on both, and the destructor
// ends it by writing to the pipe.
struct SingleInstance::Listener
{
    Listener (int listeningFd, juce::String path, std::function<void (const juce::StringArray&)> callback)
        : fd (listeningFd), socketPath (std::move (path)), onArguments (std::move (callback))
    {
        ::pipe2 (wakePipe, O_CLOEXEC);
        // The thread starts last, once every member it reads has been set.
        thread = std::thread ([this] { run(); });
    }

    // Joins the thread before closing the descriptors it polls, then removes the socket path so
    // the next first instance binds afresh.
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
            // No time-out; a failed poll, such as one interrupted by a signal, goes round again.
            if (::poll (fds, 2, -1) < 0)
                continue;

            // Any event on the wake pipe ends the thread, checked before the socket so stopping
            // wins over clients still waiting.
            if (fds[1].revents != 0)
                return;

            // Connections are served one after another on this thread.
            if ((fds[0].revents & POLLIN) != 0)
                serve (::accept4 (fd, nullptr, nullptr, SOCK_CLOEXEC));
        }
    }

    void serve (int client)
    {
        if (client < 0)
            return;

        const Socket socket (client);

        ucred peer {};
        socklen_t length = sizeof (peer);
        // SO_PEERCRED gives the connecting process's user; a connection from another user is
        // closed without an answer, so its sender times out as busy.
        const bool sameUser = ::getsockopt (client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0
                              && peer.uid == ::getuid();

        if (! sameUser)
            return;

        juce::MemoryBlock received;
        std::vector<char> buffer (65536);
        // The loop ends at end of stream, on a read error, once largestMessage bytes have arrived,
        // or after 1000 ms without data.
        pollfd p { client, POLLIN, 0 };

        // Until the client is done, or after a second of silence.
        while (received.getSize() < largestMessage && ::poll (&p, 1, 1000) > 0)
        {
            const auto n = ::recv (client, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                break;
            received.append (buffer.data(), (size_t) n);
        }

        // The client may be gone already: that must not end this process.
        const char ack = 1;
        // The answer goes out even when reading stopped early, and the sender then counts its
        // message as delivered.
        [[maybe_unused]] auto ignored = ::send (client, &ack, 1, MSG_NOSIGNAL);

        // The running window still comes to the front when no argument arrived whole.
        juce::MessageManager::callAsync ([callback = onArguments, arguments = decode (received)] { callback (arguments); });
    }

    int fd;
    juce::String socketPath;
    std::function<void (const juce::StringArray&)> onArguments;
    // run polls the read end; the destructor writes one byte to the write end.
    int wakePipe[2] { -1, -1 };
    std::thread thread;
};

// key names the lock and socket files: only letters, digits, space, underscore, hyphen, dot and
// slash are kept, then space, dot and slash become underscores, so "My App/2.0" becomes
// "My_App_2_0".
SingleInstance::SingleInstance (const juce::String& applicationName)
    : key (applicationName.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 _-./")
                          .replaceCharacters (" ./", "___"))
{
}

// The listener goes first and removes the socket while the lock is still held; closing lockFd then
// releases the flock.
SingleInstance::~SingleInstance()
{
    listener.reset();

    if (lockFd >= 0)
        ::close (lockFd);
}

bool SingleInstance::isImplementedHere() { return true; }

SingleInstance::Result SingleInstance::handOverToRunningInstance (const juce::StringArray& arguments,
                                                                  std::function<void (const juce::StringArray&)> onAnotherInstance)
{
    const auto folder = privateRuntimeFolder (key + ".sock");

    if (folder.isEmpty())
    {
        std::fprintf (stderr, "Cannot find a private folder for the single-instance check; running anyway.\n");
        // Without a private folder the program runs as if it were the first instance.
        return {};
    }

    const auto lockPath = folder + "/" + key + ".lock";
    const auto socketPath = folder + "/" + key + ".sock";

    // The lock file stays between runs and only the flock on it matters; if open fails, lockFd
    // stays negative and this process goes on to listen as the first.
    lockFd = ::open (lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);

    // LOCK_NB makes a held lock fail at once instead of waiting for it.
    if (lockFd >= 0 && ::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        // Another live process holds the lock (it dies with its holder). It may still be
        // starting up, so give its socket a moment to appear, but no more than the deadline.
        const auto message = encode (arguments);
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) handOverDeadlineMs;
        juce::String problem;
        auto attempt = Attempt::notListening;

        // Tries again every 50 ms until the message is delivered, a try fails outright, or less
        // than 50 ms remain; every try shares one deadline, so the whole hand-over keeps within
        // handOverDeadlineMs.
        while ((attempt = sendOnce (socketPath, message, deadline, problem)) != Attempt::delivered)
        {
            if (attempt == Attempt::failed || juce::Time::getMillisecondCounter() + 50 >= deadline)
                break;

            juce::Thread::sleep (50);
        }

        ::close (lockFd);
        // Set to -1 so the destructor does not close it again.
        lockFd = -1;

        if (attempt == Attempt::delivered)
            return { Outcome::handedOver, {} };

        // Integer division: a deadline of 2500 ms reads as "2 s".
        const auto seconds = juce::String (handOverDeadlineMs / 1000) + " s";
        return { Outcome::notAnswered,
                 attempt == Attempt::busy ? "it runs already, but did not take the files within " + seconds + " (it may be busy or stuck)"
                 : attempt == Attempt::notListening ? "it runs already, but did not listen for later starts within " + seconds
                                                    : "it runs already, but could not be reached: " + problem };
    }

    ::unlink (socketPath.toRawUTF8());

    // Reached only as the lock holder, after any socket file left from an earlier run has been
    // removed, since bind fails on a path that exists.
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto address = socketAddress (socketPath);

    // A backlog of 16 waiting connections; beyond that, a later start sees EAGAIN and retries as
    // busy.
    if (fd < 0 || ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 || ::listen (fd, 16) != 0)
    {
        if (fd >= 0)
            ::close (fd);
        std::fprintf (stderr, "Cannot listen on %s; later starts will not reach this one.\n", socketPath.toRawUTF8());
        return {};
    }

    listener = std::make_unique<Listener> (fd, socketPath, std::move (onAnotherInstance));
    return {};
}

#else

// Here the members exist but nothing is checked, and every start runs on its own.
struct SingleInstance::Listener {};

SingleInstance::SingleInstance (const juce::String& applicationName) : key (applicationName) {}
SingleInstance::~SingleInstance() = default;
bool SingleInstance::isImplementedHere() { return false; }

SingleInstance::Result SingleInstance::handOverToRunningInstance (const juce::StringArray&,
                                                                  std::function<void (const juce::StringArray&)>)
{
    return {};
}

#endif

// Writes each argument's UTF-8 bytes followed by a NUL: {"a", "bc"} becomes the five bytes a, NUL,
// b, c, NUL.
juce::MemoryBlock SingleInstance::encode (const juce::StringArray& arguments)
{
    juce::MemoryOutputStream out;

    for (const auto& argument : arguments)
    {
        out.write (argument.toRawUTF8(), argument.getNumBytesAsUTF8());
        out.writeByte (0);
    }

    return out.getMemoryBlock();
}

// Reverses encode: each run ending in a NUL becomes one argument, a run that is not valid UTF-8 is
// dropped, and bytes after the last NUL are ignored, so a, NUL, b, c gives only {"a"}.
juce::StringArray SingleInstance::decode (const juce::MemoryBlock& message)
{
    juce::StringArray arguments;
    const auto* p = static_cast<const char*> (message.getData());
    const auto* end = p + message.getSize();

    // What follows the last NUL was cut off on the way.
    while (p < end)
    {
        const auto* terminator = static_cast<const char*> (std::memchr (p, 0, (size_t) (end - p)));
        if (terminator == nullptr)
            break;

        if (const auto argument = OutsideText::fromUtf8 (p, (size_t) (terminator - p)))
            arguments.add (*argument);

        p = terminator + 1;
    }

    return arguments;
}

} // namespace tesk
