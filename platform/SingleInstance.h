#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tesk
{

/** Keeps a program to one running instance per user, and hands the command line of a later
    start to the running one. The framework does this on macOS and Windows; on Linux its
    hand-over is missing, so this class uses a lock file and a local socket in a folder only
    the user can reach. */
class SingleInstance
{
public:
    explicit SingleInstance (const juce::String& applicationName);
    ~SingleInstance();

    /** When another instance runs, hands it the command line and returns true. Otherwise this
        process becomes the running instance, and the command lines of later starts reach
        `onAnotherInstance` on the message thread; returns false. */
    bool handOverToRunningInstance (const juce::String& commandLine,
                                    std::function<void (const juce::String&)> onAnotherInstance);

    /** True where this class does the work (Linux); elsewhere the framework's own mechanism serves. */
    static bool isImplementedHere();

private:
    struct Listener;

    juce::String key;
    int lockFd = -1;
    std::unique_ptr<Listener> listener;

    JUCE_DECLARE_NON_COPYABLE (SingleInstance)
};

} // namespace tesk
