/*
 * Simulates the device for the host side: the host's messages enter through receiveFromHost, and
 * the loader's answers reach subscribed callbacks through sendToHost. Under stateLock sit the
 * mode, the surface, the loader, and a generation that rises with every mode change. Any port or
 * reply tagged with an older generation is dropped, so whatever the host held before a change goes
 * dead. Delayed answers and restarts wait in a timeline run by a clock thread, and each checks the
 * generation and mode again when it runs. Each message can be logged with its time, direction and
 * port name.
 */
#include "platform/simulated/SimulatedProduct.h"

#include "platform/OutsideText.h"

namespace tesk
{

SimulatedProduct::Config SimulatedProduct::Config::fromEnvironment()
{
    // Each variable is trimmed; an unset or blank one leaves Config's default.
    auto env = [] (const char* name) { return tesk::OutsideText::environmentVariable (name, {}).trim(); };

    Config config;

    if (env ("TESK_SIM_DEVICE").isNotEmpty())
        config.deviceName = env ("TESK_SIM_DEVICE");

    // Only a plain run of digits counts: "-1" or "12a" keeps the default id.
    if (env ("TESK_SIM_UPGRADE_ID").containsOnly ("0123456789") && env ("TESK_SIM_UPGRADE_ID").isNotEmpty())
        config.upgradeId = env ("TESK_SIM_UPGRADE_ID").getIntValue();

    // A relative path resolves against the working directory.
    if (env ("TESK_SIM_LOG").isNotEmpty())
        config.log = juce::File::getCurrentWorkingDirectory().getChildFile (env ("TESK_SIM_LOG"));

    if (env ("TESK_SIM_FIRMWARE_OUT").isNotEmpty())
        config.firmwareOut = juce::File::getCurrentWorkingDirectory().getChildFile (env ("TESK_SIM_FIRMWARE_OUT"));

    juce::StringArray problems;
    // Unknown fault names land in problems and are reported as ignored.
    config.faults = SimulatedFaults::parse (env ("TESK_SIM_FAULTS"), &problems);

    for (const auto& problem : problems)
        std::fprintf (stderr, "simulated device: ignoring unknown fault \"%s\"\n", problem.toRawUTF8());

    return config;
}

//==============================================================================
SimulatedProduct::SimulatedProduct (Config c)
    : config (std::move (c)),
      startMs (juce::Time::getMillisecondCounterHiRes()),
      surface (config.upgradeId)
{
    // A default File means no log was configured.
    if (config.log != juce::File())
    {
        config.log.getParentDirectory().createDirectory();
        // A plain C stream: flushed to the system after every line, but without the framework's
        // fsync per flush, which would slow the device down to a few hundred messages a second.
        logStream.reset (std::fopen (config.log.getFullPathName().toRawUTF8(), "a"));

        // The device then runs without a log, since log() returns at once.
        if (logStream == nullptr)
            std::fprintf (stderr, "simulated device: cannot write the log %s\n", config.log.getFullPathName().toRawUTF8());
    }

    // Started last, once every member it touches is set up.
    clockThread = std::thread ([this] { clockThreadLoop(); });
}

SimulatedProduct::~SimulatedProduct()
{
    {
        std::lock_guard<std::mutex> guard (clockLock);
        // Set under clockLock, which the loop reads under, so the notify cannot fall between its
        // check and its wait. The join waits for any action running then; queued ones never run.
        stopping = true;
    }
    clockWake.notify_all();
    clockThread.join();
}

double SimulatedProduct::secondsSinceStart() const
{
    return (juce::Time::getMillisecondCounterHiRes() - startMs) / 1000.0;
}

juce::StringArray SimulatedProduct::getPortNames() const
{
    std::lock_guard<std::mutex> guard (stateLock);

    // The device under its own name, the loader under loaderPortName, nothing while restarting or
    // unplugged.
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
    // True at once if already in that mode; false after timeoutMs. enterMode wakes the wait.
    return modeChanged.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&] { return mode == wanted; });
}

void SimulatedProduct::unplug()
{
    std::lock_guard<std::mutex> guard (stateLock);
    // The generation rises even for the same mode: plugIn while already normal still cuts off
    // every port opened before it.
    enterMode (Mode::unplugged);
}

void SimulatedProduct::plugIn()
{
    std::lock_guard<std::mutex> guard (stateLock);
    enterMode (Mode::normal);
}

int SimulatedProduct::currentGeneration() const
{
    std::lock_guard<std::mutex> guard (stateLock);
    return generation;
}

//==============================================================================
void SimulatedProduct::log (double seconds, const char* direction, const juce::MidiMessage& message)
{
    std::lock_guard<std::mutex> guard (logLock);

    if (logStream == nullptr)
        return;

    // Each byte as two upper-case hex digits, spaced: "90 3C 7F".
    const auto* d = message.getRawData();
    juce::String bytes;
    for (int i = 0; i < message.getRawDataSize(); ++i)
        bytes << (i > 0 ? " " : "") << juce::String::toHexString (d[i]).paddedLeft ('0', 2).toUpperCase();

    const auto portName = [&]
    {
        // stateLock is taken inside logLock, so callers of log() must not hold stateLock.
        std::lock_guard<std::mutex> stateGuard (stateLock);
        return mode == Mode::loader ? juce::String (loaderPortName) : config.deviceName;
    };

    const auto line = juce::String (seconds, 6) + "\t" + direction + "\t" + portName() + "\t" + bytes + "\n";
    std::fputs (line.toRawUTF8(), logStream.get());
    std::fflush (logStream.get());
}

void SimulatedProduct::receiveFromHost (int portGeneration, const juce::MidiMessage& message)
{
    // One arrival time for the log and the surface's own pacing check, taken before any lock.
    const double arrival = secondsSinceStart();

    {
        std::lock_guard<std::mutex> guard (stateLock);
        if (portGeneration != generation || (mode != Mode::normal && mode != Mode::loader))
            return;  // the port the host still holds has gone with the device
    }

    // Between the two locked sections, since log() takes stateLock itself.
    log (arrival, "rx", message);

    std::lock_guard<std::mutex> guard (stateLock);

    if (mode == Mode::normal)
    {
        // An upgrade request restarts into the loader after restartMs, unless the noReboot fault
        // keeps the device in normal mode.
        if (surface.receive (message, arrival) == SimulatedSurface::Outcome::upgradeRequested
            && ! config.faults.noReboot)
            restartInto (Mode::loader);
        return;
    }

    const auto reaction = loader->receive (message);
    // Answers carry this generation; sendToHost drops them if the mode has changed before they
    // fall due.
    const int gen = generation;

    if (reaction.unplug)
    {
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
        // A note-on on channel 16, keyed by the reply code, at full velocity.
        const juce::MidiMessage reply (0x9F, *reaction.replyCode, 0x7F);
        schedule (reaction.replyDelayMs, [this, gen, reply] { sendToHost (gen, reply); });
    }

    if (reaction.restart)
    {
        // Copied before the restart, as entering normal mode discards the loader; lastLoaderImage
        // falls back to this copy.
        loaderImage = loader->image();
        writeFirmwareOut();

        // The device goes away once its answer is out.
        schedule (reaction.replyDelayMs, [this, gen]
        {
            // Its time is read after those of the answers scheduled above, so it falls due no
            // earlier. An unplug or other change in between skips the restart.
            std::lock_guard<std::mutex> stateGuard (stateLock);
            if (generation == gen && mode == Mode::loader)
                restartInto (Mode::normal);
        });
    }
}

void SimulatedProduct::writeFirmwareOut()
{
    // Without a configured path nothing is written; a failed write is only reported.
    if (config.firmwareOut == juce::File())
        return;

    config.firmwareOut.getParentDirectory().createDirectory();
    if (! config.firmwareOut.replaceWithData (loaderImage.getData(), loaderImage.getSize()))
        std::fprintf (stderr, "simulated device: cannot write %s\n", config.firmwareOut.getFullPathName().toRawUTF8());
}

void SimulatedProduct::sendToHost (int portGeneration, const juce::MidiMessage& message)
{
    {
        std::lock_guard<std::mutex> guard (stateLock);
        // Only the loader answers; anything for an older generation or another mode is dropped.
        if (portGeneration != generation || mode != Mode::loader)
            return;
    }

    log (secondsSinceStart(), "tx", message);

    // Only active subscriptions of this generation get the message, with no source device.
    std::lock_guard<std::recursive_mutex> guard (callbackLock);
    for (auto& [id, subscription] : subscriptions)
        if (subscription.active && subscription.generation == portGeneration)
            subscription.callback->handleIncomingMidiMessage (nullptr, message);
}

//==============================================================================
// Called with stateLock held.
void SimulatedProduct::enterMode (Mode newMode)
{
    mode = newMode;
    ++generation;
    // Any change drops a map transfer in progress.
    surface.abandonTransfer();

    // Restarting and unplugged keep the loader, so its image stays readable until normal mode.
    if (newMode == Mode::loader)
        loader = std::make_unique<SimulatedLoader> (config.upgradeId, config.faults);
    else if (newMode == Mode::normal)
        loader.reset();

    modeChanged.notify_all();
}

// Called with stateLock held.
void SimulatedProduct::restartInto (Mode target)
{
    // Example: at generation 4 the restart makes 5; an unplug before restartMs makes 6, and the
    // action, seeing 6, leaves the device unplugged.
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
    // Inactive until setSubscriptionActive; ids only count up.
    subscriptions[id] = { portGeneration, &callback, false };
    return id;
}

void SimulatedProduct::setSubscriptionActive (int subscription, bool active)
{
    std::lock_guard<std::recursive_mutex> guard (callbackLock);
    auto found = subscriptions.find (subscription);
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
        // A negative delay counts as zero. The notify lets the clock thread shorten its wait for
        // an earlier action.
        timeline.emplace (juce::Time::getMillisecondCounterHiRes() + juce::jmax (0, delayMs), std::move (action));
    }
    clockWake.notify_all();
}

void SimulatedProduct::clockThreadLoop()
{
    std::unique_lock<std::mutex> guard (clockLock);

    while (! stopping)
    {
        if (timeline.empty())
        {
            clockWake.wait (guard);
            continue;
        }

        const double now = juce::Time::getMillisecondCounterHiRes();
        const auto next = timeline.begin();

        // Not yet due: sleep until then or a notify, then look again, as an earlier action may
        // have come in.
        if (next->first > now)
        {
            // Milliseconds to microseconds: 2.5 ms waits 2500 µs.
            clockWake.wait_for (guard, std::chrono::microseconds ((long long) ((next->first - now) * 1000.0)));
            continue;
        }

        auto action = std::move (next->second);
        timeline.erase (next);

        // Run without clockLock, since actions such as restartInto call schedule, which takes it.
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
    // While a loader exists its current image, otherwise the copy taken at the last restart out of
    // it.
    return loader != nullptr ? loader->image() : loaderImage;
}

} // namespace tesk
