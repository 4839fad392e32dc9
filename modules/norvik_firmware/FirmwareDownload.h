#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace norvik
{

/** Fetches one firmware file from the catalogue server into a local file on a thread of its
    own, so that the message thread can keep dispatching while it polls. Redirects, addresses
    and limits (size, deadline, stall) follow norvik::Network; a status other than 2xx or a
    transfer that ends short of its announced length counts as failed, and a failed download
    leaves no file behind. */
class FirmwareDownload final : private juce::Thread
{
public:
    static constexpr int pollSliceMs = 32;

    FirmwareDownload (const juce::String& address, const juce::File& target);
    ~FirmwareDownload() override;

    bool isFinished() const { return finished.load(); }

    /** Valid once finished. */
    juce::Result getResult() const;

    juce::int64 getBytesReceived() const { return received.load(); }

    /** Runs the message loop in 32 ms slices until the download ends. Returns its result. */
    static juce::Result downloadWhileDispatching (const juce::String& address, const juce::File& target);

private:
    void run() override;

    const juce::String address;
    const juce::File target;
    std::atomic<bool> finished { false };
    std::atomic<juce::int64> received { 0 };
    juce::String error;  // written by the thread before `finished` is set
    std::atomic<bool> cancelRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareDownload)
};

/** Compares a file's SHA-256 with a published one (hex, any case). */
juce::Result checkSha256 (const juce::File& file, const juce::String& expectedHex);

} // namespace norvik
