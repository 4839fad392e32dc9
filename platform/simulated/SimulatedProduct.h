#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "platform/simulated/SimulatedFaults.h"
#include "platform/simulated/SimulatedLoader.h"
#include "platform/simulated/SimulatedSurface.h"

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace tesk
{

/** An in-process stand-in for a USB MIDI product: a surface that takes map transfers in its
    normal mode and restarts into a firmware loader on request. It runs its own clock thread,
    so restarts and (possibly delayed) answers happen while the host's thread is busy, as with
    real hardware. Every message it receives or sends can be logged (TESK_SIM_LOG). */
class SimulatedProduct
{
public:
    static constexpr const char* loaderPortName = "Norvik firmware upgrade";
    static constexpr int restartMs = 300;

    struct Config
    {
        juce::String deviceName { "Kelvo Pro X" };
        int upgradeId = 94;
        juce::File log;
        juce::File firmwareOut;
        SimulatedFaults faults;

        /** Reads TESK_SIM_DEVICE, TESK_SIM_UPGRADE_ID, TESK_SIM_LOG, TESK_SIM_FIRMWARE_OUT, TESK_SIM_FAULTS. */
        static Config fromEnvironment();
    };

    enum class Mode { normal, loader, restarting, unplugged };

    explicit SimulatedProduct (Config config);
    ~SimulatedProduct();

    juce::StringArray getPortNames() const;   // the same names for input and output
    Mode getMode() const;

    /** Waits (bounded) until the device reaches a mode; true when it did. */
    bool waitForMode (Mode wanted, int timeoutMs) const;

    /** Pulls the cable: every port goes away at once, open ones included. */
    void unplug();

    /** Plugs the device back in; it starts in its normal mode. */
    void plugIn();

    //==============================================================================
    // Port endpoints, used by the simulated port backend.

    /** The port generation that ports opened now belong to; they die when the device restarts. */
    int currentGeneration() const;

    /** A message from the host on the device's input. Ignored when its port has gone. */
    void receiveFromHost (int generation, const juce::MidiMessage& message);

    int subscribe (int generation, juce::MidiInputCallback& callback);
    void setSubscriptionActive (int subscription, bool active);
    void unsubscribe (int subscription);

    //==============================================================================
    ReceivedMapTransfer lastMapTransfer() const;
    int finishedMapTransfers() const;
    juce::MemoryBlock lastLoaderImage() const;

private:
    struct Subscription
    {
        int generation;
        juce::MidiInputCallback* callback;
        bool active;
    };

    void schedule (int delayMs, std::function<void()> action);
    void clockThreadLoop();
    void enterMode (Mode newMode);
    void restartInto (Mode target);
    void sendToHost (int generation, const juce::MidiMessage& message);
    void log (double seconds, const char* direction, const juce::MidiMessage& message);
    double secondsSinceStart() const;
    void writeFirmwareOut();

    const Config config;
    const double startMs;

    mutable std::mutex stateLock;
    mutable std::condition_variable modeChanged;
    Mode mode = Mode::normal;
    int generation = 1;
    SimulatedSurface surface;
    std::unique_ptr<SimulatedLoader> loader;
    juce::MemoryBlock loaderImage;

    std::recursive_mutex callbackLock;  // held while delivering, so unsubscribing waits for it
    std::map<int, Subscription> subscriptions;
    int nextSubscription = 1;

    std::mutex logLock;
    struct FileCloser { void operator() (std::FILE* f) const { std::fclose (f); } };
    std::unique_ptr<std::FILE, FileCloser> logStream;

    std::mutex clockLock;
    std::condition_variable clockWake;
    std::multimap<double, std::function<void()>> timeline;
    bool stopping = false;
    std::thread clockThread;
};

} // namespace tesk
