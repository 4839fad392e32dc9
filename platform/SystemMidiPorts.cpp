/*
 * Puts the framework's MIDI devices behind the program's port interfaces and tells registered
 * listeners when the set of ports changes. A port is opened by its position in the framework's
 * current device list; the named variants look the name up and open by that position. The first
 * listener added starts a poll thread and removing the last one stops it. The thread compares
 * snapshots of all port names once a second and calls notifyPortsChanged, so listeners are called
 * on the poll thread, under listenersLock.
 */
#include "platform/MidiPorts.h"

#include <condition_variable>
#include <thread>

namespace tesk
{
namespace
{
    // The framework's output lives exactly as long as this port, and each send goes straight to
    // it.
    class SystemOutputPort final : public MidiOutputPort
    {
    public:
        explicit SystemOutputPort (std::unique_ptr<juce::MidiOutput> out) : output (std::move (out)) {}

        void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }
        void sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override { output->sendBlockOfMessagesNow (buffer); }

    private:
        std::unique_ptr<juce::MidiOutput> output;
    };

    // Messages reach the callback given when the device was opened, between start() and stop().
    class SystemInputPort final : public MidiInputPort
    {
    public:
        explicit SystemInputPort (std::unique_ptr<juce::MidiInput> in) : input (std::move (in)) {}

        void start() override { input->start(); }
        void stop() override { input->stop(); }

    private:
        std::unique_ptr<juce::MidiInput> input;
    };

    // Names in the framework's device order, the order that openInput and openOutput indices count
    // in.
    juce::StringArray namesOf (const juce::Array<juce::MidiDeviceInfo>& devices)
    {
        juce::StringArray names;
        for (const auto& device : devices)
            names.add (device.name);
        return names;
    }

    /** Without the sequencer device there are no ports, and asking the library for them only
        prints its errors: a once-a-second watch would fill the terminal with them. */
    bool systemMidiPresent()
    {
       #if JUCE_LINUX
        return juce::File ("/dev/snd/seq").exists();
       #else
        return true;
       #endif
    }

    class SystemMidiPorts final : public MidiPortSystem
    {
    public:
        // The poll thread calls back into this object, so it is stopped and joined before any
        // member goes.
        ~SystemMidiPorts() override { stopWatching(); }

        juce::StringArray getInputNames() override
        {
            return systemMidiPresent() ? namesOf (juce::MidiInput::getAvailableDevices()) : juce::StringArray();
        }

        juce::StringArray getOutputNames() override
        {
            return systemMidiPresent() ? namesOf (juce::MidiOutput::getAvailableDevices()) : juce::StringArray();
        }

        std::unique_ptr<MidiOutputPort> openOutput (int index) override
        {
            // A negative index, one past the end, any index into an empty list, or a device that
            // fails to open gives an empty pointer.
            const auto devices = juce::MidiOutput::getAvailableDevices();
            if (! juce::isPositiveAndBelow (index, devices.size()))
                return {};

            if (auto output = juce::MidiOutput::openDevice (devices.getReference (index).identifier))
                return std::make_unique<SystemOutputPort> (std::move (output));

            return {};
        }

        std::unique_ptr<MidiInputPort> openInput (int index, juce::MidiInputCallback& callback) override
        {
            const auto devices = juce::MidiInput::getAvailableDevices();
            if (! juce::isPositiveAndBelow (index, devices.size()))
                return {};

            if (auto input = juce::MidiInput::openDevice (devices.getReference (index).identifier, &callback))
                return std::make_unique<SystemInputPort> (std::move (input));

            return {};
        }

    private:
        // The framework of this version has no notification of device changes: a poll, about
        // once a second, compares the lists.
        void startWatching() override
        {
            std::lock_guard<std::mutex> guard (watchLock);
            // A second start while the thread runs does nothing.
            if (watcher.joinable())
                return;

            // Cleared so that a watch started again after a stop does not end at once.
            stopRequested = false;
            watcher = std::thread ([this] { watch(); });
        }

        void stopWatching() override
        {
            {
                std::lock_guard<std::mutex> guard (watchLock);
                stopRequested = true;
            }
            wake.notify_all();

            // A listener that removes itself inside midiPortsChanged, as the last one, reaches
            // this on the poll thread, and a thread cannot join itself.
            if (watcher.joinable() && watcher.get_id() != std::this_thread::get_id())
                watcher.join();
        }

        void watch()
        {
            juce::Thread::setCurrentThreadName ("MIDI port poll");
            // Inputs joined by "\n", then "\t", then outputs, so a port moving from one list to
            // the other counts as a change: inputs A and B with output C give "A\nB\tC".
            auto seen = getInputNames().joinIntoString ("\n") + "\t" + getOutputNames().joinIntoString ("\n");

            for (;;)
            {
                {
                    std::unique_lock<std::mutex> guard (watchLock);
                    // The predicate ends the wait as soon as stopRequested is set, rather than
                    // after the full second, and it is set under watchLock, so no notify is lost.
                    if (wake.wait_for (guard, std::chrono::seconds (1), [this] { return stopRequested; }))
                        return;
                }

                const auto now = getInputNames().joinIntoString ("\n") + "\t" + getOutputNames().joinIntoString ("\n");
                if (now != seen)
                {
                    seen = now;
                    notifyPortsChanged();
                }
            }
        }

        std::mutex watchLock;
        std::condition_variable wake;
        bool stopRequested = false;
        std::thread watcher;
    };
}

std::unique_ptr<MidiPortSystem> createSystemMidiPorts() { return std::make_unique<SystemMidiPorts>(); }

std::unique_ptr<MidiOutputPort> MidiPortSystem::openOutputNamed (const juce::String& name)
{
    // The name is looked up in its own fresh list and opened by that position. A name listed twice
    // opens the first; an unknown name gives nullptr.
    const int index = getOutputNames().indexOf (name);
    return index < 0 ? nullptr : openOutput (index);
}

std::unique_ptr<MidiInputPort> MidiPortSystem::openInputNamed (const juce::String& name, juce::MidiInputCallback& callback)
{
    const int index = getInputNames().indexOf (name);
    return index < 0 ? nullptr : openInput (index, callback);
}

void MidiPortSystem::addPortsListener (PortsListener* listener)
{
    // A pointer already registered is ignored, and only the first listener starts the poll,
    // outside the lock.
    bool first = false;
    {
        std::lock_guard<std::recursive_mutex> guard (listenersLock);
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            return;
        first = listeners.empty();
        listeners.push_back (listener);
    }

    if (first)
        startWatching();
}

void MidiPortSystem::removePortsListener (PortsListener* listener)
{
    bool last = false;
    {
        std::lock_guard<std::recursive_mutex> guard (listenersLock);
        const auto found = std::find (listeners.begin(), listeners.end(), listener);
        if (found == listeners.end())
            return;
        listeners.erase (found);
        last = listeners.empty();
    }

    // Outside listenersLock: stopping joins the poll thread, which may be waiting for that lock in
    // notifyPortsChanged.
    if (last)
        stopWatching();
}

void MidiPortSystem::notifyPortsChanged()
{
    std::lock_guard<std::recursive_mutex> guard (listenersLock);
    const auto current = listeners;  // a listener may remove itself

    // Each listener is checked again, so one removed by an earlier listener in this round is
    // skipped. The lock is recursive, so a listener may add or remove listeners from inside its
    // call.
    for (auto* listener : current)
        if (std::find (listeners.begin(), listeners.end(), listener) != listeners.end())
            listener->midiPortsChanged();
}

} // namespace tesk
