#pragma once

#include <juce_events/juce_events.h>

#include "norvik_core/Product.h"

#include <atomic>

/** The firmware catalogue service, in one place: fetching a product's catalogue from the server
    (norvik::Product::fetchAvailableFirmwares) or reading one already received
    (norvik::Product::parseCatalogue), reading its entries, downloading the chosen image and
    checking it against the checksum the catalogue publishes. */

namespace norvik::FirmwareList
{
    /** The chooser's text for a catalogue entry: its name, " v" and its version. */
    juce::String itemText (const juce::ValueTree& entry);

    /** The server base followed by the entry's "fw" path; empty when the index is outside the list. */
    juce::String downloadAddress (const juce::ValueTree& firmwares, int index);

    /** The entry's published SHA-256 (lower-case hex), empty when it has none. */
    juce::String publishedSha256 (const juce::ValueTree& entry);

    /** Whether the entry publishes a checksum at all, valid or not: an entry that carries a
        "sha256" attribute promises one, and an empty or malformed one breaks that promise. */
    bool publishesSha256 (const juce::ValueTree& entry);

    /** Whether a text is a SHA-256 value: 64 hexadecimal digits, any case. */
    bool isSha256 (const juce::String& text);

    /** The entry whose version is the highest, comparing dot-separated numbers; -1 for an empty list. */
    int indexOfLatest (const juce::ValueTree& firmwares);

    /** The entry whose "version" is exactly `version`; -1 when there is none. */
    int indexOfVersion (const juce::ValueTree& firmwares, const juce::String& version);

    /** Negative, zero or positive as version a is lower than, equal to or higher than b. */
    int compareVersions (const juce::String& a, const juce::String& b);
}

namespace norvik
{

/** Fetches one firmware file from the catalogue server into a local file on a thread of its
    own, so that the message thread can keep dispatching while it polls. Redirects, addresses
    and limits (size, deadline, stall) follow norvik::Network; a status other than 2xx or a
    transfer that ends short of its announced length counts as failed. The target is written
    whole, as a new file that must not exist yet, once the whole image has arrived; a failed
    download makes no file. */
class FirmwareDownload final : private juce::Thread
{
public:
    static constexpr int pollSliceMs = 32;

    FirmwareDownload (const juce::String& address, const juce::File& target,
                      const Network::Limits& limits = Network::downloadLimits());
    ~FirmwareDownload() override;

    bool isFinished() const { return finished.load(); }

    /** Valid once finished. */
    juce::Result getResult() const;

    juce::int64 getBytesReceived() const { return received.load(); }

    /** Runs the message loop in 32 ms slices until the download ends. Returns its result. */
    static juce::Result downloadWhileDispatching (const juce::String& address, const juce::File& target,
                                                  const Network::Limits& limits = Network::downloadLimits());

private:
    void run() override;

    const juce::String address;
    const juce::File target;
    const Network::Limits limits;
    std::atomic<bool> finished { false };
    std::atomic<juce::int64> received { 0 };
    juce::String error;  // written by the thread before `finished` is set
    std::atomic<bool> cancelRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareDownload)
};

/** Compares a file's SHA-256 with a published one (hex, any case). */
juce::Result checkSha256 (const juce::File& file, const juce::String& expectedHex);

} // namespace norvik
