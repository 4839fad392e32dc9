/*
 * Runs the simulated product. Messages from the host arrive through receiveFromHost and go to the
 * surface in normal mode or to a loader in loader mode. The replies, restarts and port
 * notifications that follow are queued on a timeline, which the clock thread runs in time order.
 * Every mode change goes through enterMode, which bumps the generation so that the ports and
 * queued actions of the earlier mode lapse. An optional reader thread takes command lines from a
 * pipe or a file to unplug, plug in or work the surface, and the messages and ignored commands can
 * go to a tab-separated log.
 */
#include "simulator/SimulatedProduct.h"

#include "platform/OutsideText.h"

#include <string>
#include <utility>

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
 #include <cerrno>
 #include <fcntl.h>
 #include <poll.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace tesk
{
namespace
{
    // Longer lines are reported as ignored, not performed.
    constexpr size_t longestCommandLine = 256;

    // One entry per line, in tab-separated columns, whatever the text holds.
    juce::String printable (const juce::String& text)
    {
        juce::String result;
        result.preallocateBytes (text.getNumBytesAsUTF8());

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            // Tabs become spaces, and other control characters and DEL become '?'; for example,
            // "a\tb\n" becomes "a b?".
            result += c == '\t' ? juce::juce_wchar (' ') : (c < 0x20 || c == 0x7F) ? juce::juce_wchar ('?') : c;
        }

        return result;
    }
}

SimulatedProduct::Config SimulatedProduct::Config::fromEnvironment (juce::StringArray* problemsFound)
{
    // Each variable is trimmed, and an unset or empty one keeps its default.
    auto env = [] (const char* name) { return tesk::OutsideText::environmentVariable (name, {}).trim(); };

    Config config;

    if (env ("TESK_SIM_DEVICE").isNotEmpty())
        config.deviceName = env ("TESK_SIM_DEVICE");

    juce::StringArray problems;

    // Two 7-bit bytes carry the id.
    if (const auto id = env ("TESK_SIM_UPGRADE_ID"); id.isNotEmpty())
    {
        // The largest value, 16383, is 7F 7F.
        if (const auto number = tesk::OutsideText::wholeNumber (id, 0, 16383))
            config.upgradeId = *number;
        else
            problems.add ("TESK_SIM_UPGRADE_ID=" + id + " (a whole number from 0 to 16383)");
    }

    // A relative path is resolved against the working directory at startup.
    if (env ("TESK_SIM_LOG").isNotEmpty())
        config.log = juce::File::getCurrentWorkingDirectory().getChildFile (env ("TESK_SIM_LOG"));

    if (env ("TESK_SIM_FIRMWARE_OUT").isNotEmpty())
        config.firmwareOut = juce::File::getCurrentWorkingDirectory().getChildFile (env ("TESK_SIM_FIRMWARE_OUT"));

    if (env ("TESK_SIM_INPUT").isNotEmpty())
        config.input = juce::File::getCurrentWorkingDirectory().getChildFile (env ("TESK_SIM_INPUT"));

    juce::StringArray faultProblems;
    // An empty variable parses to no faults.
    config.faults = SimulatedFaults::parse (env ("TESK_SIM_FAULTS"), &faultProblems);
    for (const auto& problem : faultProblems)
        problems.add ("TESK_SIM_FAULTS entry \"" + problem + "\"");

    const auto state = env ("TESK_SIM_STATE");
    // Any value other than "loader" starts the device in normal mode; values other than the two
    // known ones are also reported.
    config.startsInLoader = state == "loader";
    if (state.isNotEmpty() && state != "loader" && state != "normal")
        problems.add ("TESK_SIM_STATE=" + state);

    // In both cases a bad value has already been left out of the config.
    if (problemsFound != nullptr)
        problemsFound->addArray (problems);
    else
        for (const auto& problem : problems)
            std::fprintf (stderr, "simulated device: ignoring %s\n", problem.toRawUTF8());

    return config;
}

//==============================================================================
SimulatedProduct::SimulatedProduct (Config c, std::function<void()> onPortsChanged)
    : config (std::move (c)),
      portsChanged (std::move (onPortsChanged)),
      startMs (juce::Time::getMillisecondCounterHiRes()),
      surface (config.upgradeId)
{
    if (config.log != juce::File())
    {
        config.log.getParentDirectory().createDirectory();
        // A plain C stream: flushed to the system after every line, but without the framework's
        // fsync per flush, which would slow the device down to a few hundred messages a second.
        // Binary, so that lines end in "\n" on Windows too; there the path goes as UTF-16.
       #if JUCE_WINDOWS
        logStream.reset (_wfopen (config.log.getFullPathName().toWideCharPointer(), L"ab"));
       #else
        logStream.reset (std::fopen (config.log.getFullPathName().toRawUTF8(), "ab"));
       #endif

        // A failed open only turns logging off, because writeLogLine checks for a null stream.
        if (logStream == nullptr)
            std::fprintf (stderr, "simulated device: cannot write the log %s\n", config.log.getFullPathName().toRawUTF8());
    }

    // The notification that enterMode queues waits in the timeline until the clock thread below
    // starts.
    if (config.startsInLoader)
    {
        std::lock_guard<std::mutex> guard (stateLock);
        enterMode (Mode::loader);
    }

    clockThread = std::thread ([this] { clockThreadLoop(); });

    if (config.input != juce::File())
    {
       #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
        // The pipe lets the destructor wake the reader out of poll, and FD_CLOEXEC keeps its
        // descriptors out of child processes.
        if (::pipe (readerWake) == 0)
            for (const int fd : readerWake)
                ::fcntl (fd, F_SETFD, FD_CLOEXEC);
       #endif

        // The reader exists only when TESK_SIM_INPUT names a path.
        readerThread = std::thread ([this] { readCommands(); });
    }
}

SimulatedProduct::~SimulatedProduct()
{
    // The reader's commands may still schedule on the clock: it goes first.
    readerStopping = true;

   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // A byte in an empty pipe always fits; without the pipe the reader looks every 50 ms.
    if (readerWake[1] >= 0 && ::write (readerWake[1], "", 1) != 1)
        jassertfalse;
   #endif

    if (readerThread.joinable())
        readerThread.join();

   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    for (const int fd : readerWake)
        if (fd >= 0)
            ::close (fd);
   #endif

    {
        // Setting the flag under clockLock means the clock thread cannot check it and then miss
        // the notify before it waits.
        std::lock_guard<std::mutex> guard (clockLock);
        stopping = true;
    }
    clockWake.notify_all();
    // Actions still on the timeline are discarded without being run.
    clockThread.join();
}

double SimulatedProduct::secondsSinceStart() const
{
    return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
}

// In normal and loader modes there is one name; while restarting or unplugged there is none, so
// the ports vanish for the 300 ms of a restart.
juce::StringArray SimulatedProduct::getPortNames() const
{
    std::lock_guard<std::mutex> guard (stateLock);

    switch (mode)
    {
        case Mode::normal: return { config.deviceName };
        case Mode::loader: return { juce::String (loaderPortName) };
        case Mode::restarting:
        case Mode::unplugged:
        default:           return {};
    }
}

SimulatedProduct::Mode SimulatedProduct::getMode() const
{
    std::lock_guard<std::mutex> guard (stateLock);
    return mode;
}

bool SimulatedProduct::waitForMode (Mode wanted, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard (stateLock);
    // With a predicate, wait_for returns its final value, so the result is true at once when the
    // device is already in the wanted mode.
    return modeChanged.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&] { return mode == wanted; });
}

void SimulatedProduct::unplug()
{
    std::lock_guard<std::mutex> guard (stateLock);
    // This bumps the generation even when the device is already unplugged.
    enterMode (Mode::unplugged);
}

void SimulatedProduct::plugIn()
{
    std::lock_guard<std::mutex> guard (stateLock);
    // modeOnPlugIn brings back the loader after unplug-at-block has cut off an upload.
    enterMode (modeOnPlugIn());
}

SimulatedProduct::Mode SimulatedProduct::modeOnPlugIn()
{
    // An upload cut off by the cable leaves the device in its loader, once.
    return std::exchange (cutOffInLoader, false) ? Mode::loader : Mode::normal;
}

int SimulatedProduct::currentGeneration() const
{
    std::lock_guard<std::mutex> guard (stateLock);
    return generation;
}

//==============================================================================
void SimulatedProduct::log (double seconds, const char* direction, const juce::MidiMessage& message)
{
    // The bytes are written as uppercase hex.
    writeLogLine (seconds, direction, juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toUpperCase());
}

void SimulatedProduct::noteIgnored (const juce::String& commandLine)
{
    // Ignored commands are logged with "--" in the direction column.
    writeLogLine (secondsSinceStart(), "--", printable (commandLine));
}

void SimulatedProduct::writeLogLine (double seconds, const char* direction, const juce::String& text)
{
    // Lines come from the host's, the clock's and the reader's threads; the lock keeps each line
    // whole.
    std::lock_guard<std::mutex> guard (logLock);

    if (logStream == nullptr)
        return;

    // stateLock is taken inside logLock, so no caller of the log may hold stateLock; std::mutex
    // cannot be locked twice.
    const auto portName = [&]
    {
        std::lock_guard<std::mutex> stateGuard (stateLock);
        return mode == Mode::loader ? juce::String (loaderPortName) : config.deviceName;
    };

    // Seconds to six decimals, then the direction, the port name and the text.
    const auto line = juce::String (seconds, 6) + "\t" + direction + "\t" + portName() + "\t" + text + "\n";
    std::fputs (line.toRawUTF8(), logStream.get());
    // Each line is flushed so that the log can be read while the device runs.
    std::fflush (logStream.get());
}

void SimulatedProduct::receiveFromHost (int portGeneration, const juce::MidiMessage& message)
{
    // One arrival time for the log and the surface's own pacing check, taken before any lock.
    const double arrival = secondsSinceStart();

    {
        std::lock_guard<std::mutex> guard (stateLock);
        // A dropped message is not logged, so the log shows only what the device received.
        if (portGeneration != generation || (mode != Mode::normal && mode != Mode::loader))
            return;  // the port the host still holds has gone with the device
    }

    // This happens between the two lock scopes because the log takes stateLock itself.
    log (arrival, "rx", message);

    std::lock_guard<std::mutex> guard (stateLock);

    if (mode == Mode::normal)
    {
        // The surface's transferFinished outcome needs no action here; its results are read
        // through lastMapTransfer.
        if (surface.receive (message, arrival) == SimulatedSurface::Outcome::upgradeRequested
            && ! faults.noReboot)
            restartInto (Mode::loader);
        return;
    }

    const auto reaction = loader->receive (message);
    // Replies are tagged with this generation, so sendToHost drops them if the device has
    // restarted in the meantime.
    const int gen = generation;

    if (reaction.unplug)
    {
        // The cable goes once; plugged in again, the product is still in its loader, its
        // firmware half written.
        faults.unplugAtBlock = -1;
        // The loader made at the next plug-in copies the product's faults, in which unplugAtBlock
        // is now cleared.
        cutOffInLoader = true;
        enterMode (Mode::unplugged);
        return;
    }

    if (reaction.echo.has_value())
    {
        const auto echo = *reaction.echo;
        schedule (reaction.replyDelayMs, [this, gen, echo] { sendToHost (gen, echo); });
    }

    if (reaction.replyCode.has_value())
    {
        // The answer is the note 9F, code, 7F.
        const juce::MidiMessage reply (0x9F, *reaction.replyCode, 0x7F);
        schedule (reaction.replyDelayMs, [this, gen, reply] { sendToHost (gen, reply); });
    }

    if (reaction.restart)
    {
        // The image is kept and written as soon as the reset frame is accepted, before the reply
        // goes out.
        loaderImage = loader->image();
        writeFirmwareOut();

        // The device goes away once its answer is out.
        schedule (reaction.replyDelayMs, [this, gen]
        {
            std::lock_guard<std::mutex> stateGuard (stateLock);
            // This runs after the reply, which was queued earlier for the same delay. It does
            // nothing if an unplug or another restart has happened since.
            if (generation == gen && mode == Mode::loader)
                restartInto (Mode::normal);
        });
    }
}

void SimulatedProduct::writeFirmwareOut()
{
    if (config.firmwareOut == juce::File())
        return;

    config.firmwareOut.getParentDirectory().createDirectory();
    // The file is replaced whole; a failure is only reported.
    if (! config.firmwareOut.replaceWithData (loaderImage.getData(), loaderImage.getSize()))
        std::fprintf (stderr, "simulated device: cannot write %s\n", config.firmwareOut.getFullPathName().toRawUTF8());
}

void SimulatedProduct::sendToHost (int portGeneration, const juce::MidiMessage& message)
{
    {
        std::lock_guard<std::mutex> guard (stateLock);
        if (portGeneration != generation || (mode != Mode::normal && mode != Mode::loader))
            return;
    }

    log (secondsSinceStart(), "tx", message);

    std::lock_guard<std::recursive_mutex> guard (callbackLock);
    // Only active subscriptions of this generation hear the message, so ports opened before a
    // restart never hear the new mode. The callbacks run on the calling thread (the clock or the
    // reader), with no source port.
    for (auto& [id, subscription] : subscriptions)
        if (subscription.active && subscription.generation == portGeneration)
            subscription.callback->handleIncomingMidiMessage (nullptr, message);
}

//==============================================================================
// Called with stateLock held.
void SimulatedProduct::enterMode (Mode newMode)
{
    mode = newMode;
    // The generation rises on every call, even one that enters the same mode again.
    ++generation;
    surface.abandonTransfer();

    if (newMode == Mode::loader)
        loader = std::make_unique<SimulatedLoader> (config.upgradeId, faults);
    else if (newMode == Mode::normal)
        loader.reset();

    // This wakes any waitForMode callers.
    modeChanged.notify_all();

    // Listeners may list the ports, which takes the lock held here: they hear it from the clock.
    if (portsChanged)
        schedule (0, [this] { portsChanged(); });
}

// Called with stateLock held.
void SimulatedProduct::restartInto (Mode target)
{
    // The target mode is entered 300 ms later, and only if nothing, such as an unplug, has changed
    // the mode since.
    enterMode (Mode::restarting);
    const int gen = generation;

    schedule (restartMs, [this, gen, target]
    {
        std::lock_guard<std::mutex> guard (stateLock);
        if (generation == gen && mode == Mode::restarting)
            enterMode (target);
    });
}

//==============================================================================
int SimulatedProduct::subscribe (int portGeneration, juce::MidiInputCallback& callback)
{
    std::lock_guard<std::recursive_mutex> guard (callbackLock);
    const int id = nextSubscription++;
    // Ids start at 1, rise by one and are never reused; a new subscription is inactive.
    subscriptions[id] = { portGeneration, &callback, false };
    return id;
}

void SimulatedProduct::setSubscriptionActive (int subscription, bool active)
{
    std::lock_guard<std::recursive_mutex> guard (callbackLock);
    auto found = subscriptions.find (subscription);
    // Unknown ids, such as one already unsubscribed, are ignored.
    if (found != subscriptions.end())
        found->second.active = active;
}

void SimulatedProduct::unsubscribe (int subscription)
{
    std::lock_guard<std::recursive_mutex> guard (callbackLock);
    subscriptions.erase (subscription);
}

//==============================================================================
void SimulatedProduct::schedule (int delayMs, std::function<void()> action)
{
    {
        std::lock_guard<std::mutex> guard (clockLock);
        // The key is an absolute time in ms, and negative delays count as 0. Among actions due at
        // the same time, those scheduled first run first.
        timeline.emplace (juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, delayMs), std::move (action));
    }
    clockWake.notify_all();
}

void SimulatedProduct::clockThreadLoop()
{
    juce::Thread::setCurrentThreadName ("sim clock");
    std::unique_lock<std::mutex> guard (clockLock);

    while (! stopping)
    {
        if (timeline.empty())
        {
            // A spurious wake only loops back to the checks.
            clockWake.wait (guard);
            continue;
        }

        const double now = juce::Time::getMillisecondCounterHiRes();
        const auto next = timeline.begin();

        if (next->first > now)
        {
            // The wait ends when the next action is due, or earlier when a new one is scheduled.
            clockWake.wait_for (guard, std::chrono::microseconds ((long long) ((next->first - now) * 1000.0)));
            continue;
        }

        // The action is taken off the timeline and runs without clockLock, so an action that
        // schedules more (enterMode does) does not deadlock.
        auto action = std::move (next->second);
        timeline.erase (next);

        guard.unlock();
        action();
        guard.lock();
    }
}

//==============================================================================
ReceivedMapTransfer SimulatedProduct::lastMapTransfer() const
{
    std::lock_guard<std::mutex> guard (stateLock);
    return surface.lastTransfer();
}

int SimulatedProduct::finishedMapTransfers() const
{
    std::lock_guard<std::mutex> guard (stateLock);
    return surface.finishedTransfers();
}

juce::MemoryBlock SimulatedProduct::lastLoaderImage() const
{
    std::lock_guard<std::mutex> guard (stateLock);
    // While a loader exists this is its image so far; otherwise it is the image kept at the last
    // accepted reset.
    return loader != nullptr ? loader->image() : loaderImage;
}

//==============================================================================
void SimulatedProduct::perform (const juce::String& commandLine)
{
    const auto command = commandLine.trim();
    if (command.isEmpty())
        return;

    if (command == "unplug" || command == "plug")
    {
        {
            std::lock_guard<std::mutex> guard (stateLock);
            const bool unplugged = mode == Mode::unplugged;

            // The command acts only when it changes the state. For example, "plug" while unplugged
            // gives true == true and plugs in, "unplug" while normal gives false == false and
            // unplugs, and "plug" while normal falls through and is noted as ignored.
            if ((command == "plug") == unplugged)
            {
                enterMode (unplugged ? modeOnPlugIn() : Mode::unplugged);
                return;
            }
        }

        noteIgnored (commandLine);
        return;
    }

    // If the line is not a gesture, or the device is not in normal mode, reply keeps its defaults.
    SimulatedSurface::Reply reply;
    int gen = 0;

    if (const auto gesture = SimulatedSurface::parseGesture (command))
    {
        std::lock_guard<std::mutex> guard (stateLock);
        if (mode == Mode::normal)
        {
            // The power-on map is held first, so the surface answers from a map.
            holdPowerOnMapIfNone();
            reply = surface.replyTo (*gesture);
            // The generation is taken under the same lock. The message goes out after the lock,
            // and sendToHost checks the generation again.
            gen = generation;
        }
    }

    if (reply.ignored)
        noteIgnored (commandLine);
    else if (reply.message.has_value())
        sendToHost (gen, *reply.message);
}

namespace
{
    ReceivedMapTransfer decode (const std::vector<juce::MidiMessage>& transfer, int upgradeId)
    {
        // A fresh surface decodes every message at time 0, so its pacing gaps carry no meaning,
        // and only the last transfer in the list is returned.
        SimulatedSurface decoder (upgradeId);
        for (const auto& message : transfer)
            decoder.receive (message, 0.0);

        return decoder.lastTransfer();
    }

    void reportIncomplete (const ReceivedMapTransfer& transfer)
    {
        // An empty error means that the transfer never reached its end.
        std::fprintf (stderr, "simulated device: the map to hold is not a complete transfer (%s)\n",
                      transfer.error.isNotEmpty() ? transfer.error.toRawUTF8() : "it never ends");
    }
}

void SimulatedProduct::holdMapFromTransfer (const std::vector<juce::MidiMessage>& transfer)
{
    // Decoding happens outside stateLock; only the hand-over to the surface is locked.
    const auto decoded = decode (transfer, config.upgradeId);

    bool held = false;
    {
        std::lock_guard<std::mutex> guard (stateLock);
        held = surface.hold (decoded);
    }

    if (! held)
        reportIncomplete (decoded);
}

// Called with stateLock held.
void SimulatedProduct::holdPowerOnMapIfNone() const
{
    // The transfer is asked for at most once, even when it fails to decode, and not at all while a
    // map is held. powerOnTransfer runs with stateLock held, so it must not call anything on this
    // product that takes that lock.
    if (powerOnMapAsked || ! config.powerOnTransfer || surface.heldModeIndex().has_value())
        return;

    powerOnMapAsked = true;
    const auto decoded = decode (config.powerOnTransfer(), config.upgradeId);

    if (! surface.hold (decoded))
        reportIncomplete (decoded);
}

std::optional<HeldControl> SimulatedProduct::heldControl (int id) const
{
    std::lock_guard<std::mutex> guard (stateLock);
    holdPowerOnMapIfNone();
    return surface.heldControl (id);
}

std::optional<int> SimulatedProduct::heldModeIndex() const
{
    std::lock_guard<std::mutex> guard (stateLock);
    holdPowerOnMapIfNone();
    return surface.heldModeIndex();
}

void SimulatedProduct::readCommands()
{
    juce::Thread::setCurrentThreadName ("sim commands");

    const auto path = config.input.getFullPathName();
    bool complained = false;

    std::string line;
    bool overlong = false;

    const auto endLine = [&]
    {
        // One trailing carriage return is removed, so lines ending in CRLF work.
        if (! line.empty() && line.back() == '\r')
            line.pop_back();

        const auto text = OutsideText::fromUtf8 (line.data(), line.size());

        // Lines that are not valid UTF-8 or that contain a NUL are noted, not performed.
        if (overlong)
            noteIgnored ("(a line longer than " + juce::String ((int) longestCommandLine) + " bytes)");
        else if (! text.has_value() || line.find ('\0') != std::string::npos)
            noteIgnored ("(a line that is not text)");
        else
            perform (*text);

        line.clear();
        overlong = false;
    };

    const auto take = [&] (const char* bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
        {
            // Bytes past 256 are dropped, but the line runs on to its newline, and then the whole
            // line is reported as too long.
            if (bytes[i] == '\n')
                endLine();
            else if (line.size() >= longestCommandLine)
                overlong = true;
            else
                line.push_back (bytes[i]);
        }
    };

   #if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // Only a pipe is read: a plain file would be read again after every end.
    const auto openPipe = [&]
    {
        // With O_NONBLOCK, opening a FIFO for reading returns at once, even before any writer has
        // opened it.
        const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};

        if (fd >= 0 && ::fstat (fd, &info) == 0 && S_ISFIFO (info.st_mode))
            return fd;

        if (fd >= 0)
            ::close (fd);

        // The complaint is printed once per run, however long the wait.
        if (! std::exchange (complained, true))
            std::fprintf (stderr, "simulated device: waiting for the command pipe %s\n", path.toRawUTF8());

        return -1;
    };

    int fd = -1;
    bool readAnything = false;

    while (! readerStopping)
    {
        if (fd < 0 && (fd = openPipe()) < 0)
        {
            // Looked for again ten times a second, until it is there or the product goes.
            pollfd stop { readerWake[0], POLLIN, 0 };
            ::poll (&stop, 1, 100);
            continue;
        }

        // Asleep until a writer writes or goes, or the product goes: nothing to do wakes no one.
        pollfd watched[] { { fd, POLLIN, 0 }, { readerWake[0], POLLIN, 0 } };
        // poll ignores a negative descriptor, so without the wake pipe only the FIFO is watched,
        // with a 50 ms timeout. A wake from the pipe leaves watched[0] empty, and the loop then
        // checks readerStopping.
        if (::poll (watched, 2, readerWake[0] >= 0 ? -1 : 50) <= 0 || watched[0].revents == 0)
            continue;

        char buffer[512];
        const auto got = ::read (fd, buffer, sizeof (buffer));

        if (got > 0)
        {
            readAnything = true;
            take (buffer, (size_t) got);
            continue;
        }

        // EAGAIN means that a writer holds the pipe but nothing is waiting to be read.
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            continue;

        // The writer has gone: a last line without its line break still counts.
        if (! line.empty() || overlong)
            endLine();

        // The new descriptor comes before the old one goes, so the pipe never lacks a reader:
        // a writer arriving in between neither fails nor loses what it writes.
        const int next = openPipe();
        ::close (fd);
        // A FIFO with no writer reads as ended at once, so this branch also runs while the first
        // writer is awaited; readAnything then brings in the 20 ms pause.
        fd = next;

        // Systems that keep reporting the end of an unused pipe must not make this a busy loop.
        if (! std::exchange (readAnything, false))
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }

    if (fd >= 0)
        ::close (fd);
   #else
    // Windows has no pipe that a test outside the process can make and write like this, so
    // the commands are lines appended to a plain file: read from its start, then each new
    // line as it arrives. A file that shrinks was written anew and is read from its start.
    juce::int64 position = 0;

    while (! readerStopping)
    {
        // The file is opened anew every 50 ms, which also picks it up once it appears.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

        juce::FileInputStream in (config.input);
        if (! in.openedOk())
        {
            if (! std::exchange (complained, true))
                std::fprintf (stderr, "simulated device: waiting for the command file %s\n", path.toRawUTF8());
            continue;
        }

        // A file shorter than the position already read was written anew, so any half-read line is
        // dropped too.
        if (in.getTotalLength() < position)
        {
            position = 0;
            line.clear();
            overlong = false;
        }

        if (! in.setPosition (position))
            continue;

        char buffer[512];
        for (int got; (got = in.read (buffer, (int) sizeof (buffer))) > 0;)
        {
            // The position advances by the bytes consumed. A line without its newline stays in
            // `line` until the next round completes it.
            position += got;
            take (buffer, (size_t) got);
        }
    }
   #endif
}

} // namespace tesk
