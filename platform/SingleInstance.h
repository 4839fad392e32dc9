#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tesk
{

/** Keeps a program to one running instance per user, and hands the arguments of a later start
    to the running one. The framework does this on macOS and Windows; on Linux its hand-over is
    missing, so this class uses a lock file and a local socket in a folder only the user can
    reach.

    The arguments travel exactly as the later start was given them, each one whole, whatever
    characters it holds. No client of the socket can end the running instance, and a later
    start waits for the running one for a bounded time only. */
class SingleInstance
{
public:
    explicit SingleInstance (const juce::String& applicationName);
    ~SingleInstance();

    enum class Outcome
    {
        primary,       // this process is the running instance now
        handedOver,    // another instance runs and has the arguments
        notAnswered    // another instance runs but did not take them in time
    };

    struct Result
    {
        Outcome outcome = Outcome::primary;
        juce::String problem;   // for notAnswered: what happened, in words for the user
    };

    /** When another instance runs, hands it the arguments. Otherwise this process becomes the
        running instance, and the arguments of later starts reach `onAnotherInstance` on the
        message thread. */
    Result handOverToRunningInstance (const juce::StringArray& arguments,
                                      std::function<void (const juce::StringArray&)> onAnotherInstance);

    /** How long a later start tries to reach the running instance, all attempts together. */
    static constexpr int handOverDeadlineMs = 5000;

    /** True where this class does the work (Linux); elsewhere the framework's own mechanism serves. */
    static bool isImplementedHere();

    /** The arguments as they travel: each one's UTF-8 bytes followed by a NUL byte. */
    static juce::MemoryBlock encode (const juce::StringArray& arguments);

    /** The arguments of a message; those that are not whole UTF-8 text are dropped. */
    static juce::StringArray decode (const juce::MemoryBlock& message);

private:
    struct Listener;

    juce::String key;
    int lockFd = -1;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};

} // namespace tesk
