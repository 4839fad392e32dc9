#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "simulator/SimulatedFaults.h"
#include "simulator/SimulatedLoader.h"
#include "simulator/SimulatedSurface.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tesk
{

/** An in-process stand-in for a USB MIDI product: a surface that takes map transfers in its
    normal mode, sends what its held map gives the gestures it is told of, and restarts into a
    firmware loader on request. It runs its own clock thread, so restarts and (possibly delayed)
    answers happen while the host's thread is busy, as with real hardware. Every message it
    receives or sends can be logged (TESK_SIM_LOG); gestures and cable pulls can come from a
    named pipe (TESK_SIM_INPUT). */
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
        juce::File input;  // a named pipe of commands
        SimulatedFaults faults;
        bool startsInLoader = false;  // as after an upgrade that broke off

        /** The transfer whose map the surface holds until one reaches it (a real surface holds
            its factory map); asked for when first needed, never when a transfer comes first. */
        std::function<std::vector<juce::MidiMessage>()> powerOnTransfer;

        /** Reads TESK_SIM_DEVICE, TESK_SIM_UPGRADE_ID, TESK_SIM_LOG, TESK_SIM_FIRMWARE_OUT,
            TESK_SIM_INPUT, TESK_SIM_FAULTS, TESK_SIM_STATE. What cannot be used is left out
            and named in `problems`, or said on stderr when no list is given. */
        static Config fromEnvironment (juce::StringArray* problems = nullptr);
    };

    enum class Mode { normal, loader, restarting, unplugged };

    /** onPortsChanged is called on the product's clock thread, with none of its locks held,
        after each time its ports appeared or went. */
    explicit SimulatedProduct (Config config, std::function<void()> onPortsChanged = {});
    ~SimulatedProduct();

    juce::StringArray getPortNames() const;   // the same names for input and output
    Mode getMode() const;

    /** Waits (bounded) until the device reaches a mode; true when it did. */
    bool waitForMode (Mode wanted, int timeoutMs) const;

    /** Pulls the cable: every port goes away at once, open ones included. */
    void unplug();

    /** Plugs the device back in; it starts in its normal mode. */
    void plugIn();

    /** Runs one command as if it came from the pipe: `press ID`, `release ID`, `turn ID STEPS`,
        `move ID VALUE`, `unplug`, `plug`. What it sends goes to the host's open inputs; a command
        that cannot be carried out is noted in the log with `--`. */
    void perform (const juce::String& commandLine);

    /** The map the surface has before any transfer reaches it: that of this whole transfer,
        decoded as if received, when it is complete. */
    void holdMapFromTransfer (const std::vector<juce::MidiMessage>& transfer);

    std::optional<HeldControl> heldControl (int id) const;
    std::optional<int> heldModeIndex() const;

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
    Mode modeOnPlugIn();   // with stateLock held
    void restartInto (Mode target);
    void sendToHost (int generation, const juce::MidiMessage& message);
    void log (double seconds, const char* direction, const juce::MidiMessage& message);
    void noteIgnored (const juce::String& commandLine);
    void writeLogLine (double seconds, const char* direction, const juce::String& text);
    double secondsSinceStart() const;
    void writeFirmwareOut();
    void readCommands();
    void holdPowerOnMapIfNone() const;

    const Config config;
    SimulatedFaults faults { config.faults };  // less the ones that happen once and have happened
    bool cutOffInLoader = false;
    const std::function<void()> portsChanged;
    const double startMs;

    mutable std::mutex stateLock;
    mutable std::condition_variable modeChanged;
    Mode mode = Mode::normal;
    int generation = 1;
    // Holds the power-on map only once something first asks what it holds.
    mutable SimulatedSurface surface;
    mutable bool powerOnMapAsked = false;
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

    std::atomic<bool> readerStopping { false };
    int readerWake[2] { -1, -1 };  // a pipe: a byte in it wakes the reader to stop
    std::thread readerThread;
};

} // namespace tesk
