#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

namespace norvik
{

/** The firmware catalogue server as the upgrader reaches it: its address, and requests that
    only ever go to that kind of address.

    Only https:// addresses are contacted, except loopback addresses (http or https to
    127.0.0.0/8, ::1 or localhost), which serve the tests. Redirects are followed here, at most
    maxRedirects times and only to addresses that pass the same check.

    Every request is bounded: a connection time-out, an overall deadline, a stall limit (no
    byte for that long) and a cap on the body's size, so that no server can hang the programs
    or fill their memory. Requests go straight to libcurl, which reads close-delimited bodies
    and reports a body cut short. */
struct Network final
{
    static constexpr int maxRedirects = 5;
    static constexpr int probeTimeoutMs = 4000;

    struct Limits
    {
        int connectTimeoutMs = 10000;
        int deadlineMs = 30000;          // the whole request, redirects included
        int stallMs = 10000;             // nothing received for this long
        juce::int64 maxBodyBytes = 1024 * 1024;
    };

    /** The reachability probe's limits: it reads the answer's head, never its body. */
    static Limits probeLimits();

    /** The catalogue's limits: a real catalogue is a few kB. */
    static Limits catalogueLimits();

    /** A firmware image's limits: no image comes near 1 MiB. */
    static Limits downloadLimits();

    /** True when a GET on the address gets an answer with a status of 200 to 299. */
    static bool canConnectToWebsite (const juce::URL& url);

    /** The catalogue server's base address, ending in "/": TESK_FIRMWARE_SERVER when set,
        otherwise the address the program was built with. */
    static juce::String getServerBase();

    /** Whether the upgrader may contact this address, with a text that says why not. */
    static juce::Result checkAddress (const juce::String& url);

    static bool isLoopbackAddress (const juce::String& url);

    /** Why a request ended without a whole answer. */
    enum class Failure
    {
        none,
        refused,        // an address, or a redirect, that may not be followed
        unreachable,    // no connection, or no answer at all
        certificate,    // the server's certificate could not be verified
        tooLarge,       // announced or sent more than maxBodyBytes
        tooSlow,        // past the deadline
        stalled,        // nothing received for stallMs
        brokenOff,      // the answer ended short of its announced length, or the connection broke
        cancelled,
        sinkFailed      // the body's receiver refused it (a file that cannot be written)
    };

    struct Reply
    {
        Failure failure = Failure::none;
        juce::String problem;            // a sentence for the user when failure is not none
        int statusCode = 0;              // of the final answer
        juce::String finalAddress;
        juce::String location;           // where a redirect points, as the server wrote it
        juce::MemoryBlock body;          // when no sink was given

        bool completed() const { return failure == Failure::none; }
    };

    /** Receives the body in pieces; false stops the request (Failure::sinkFailed). */
    using BodySink = std::function<bool (const void* data, size_t numBytes)>;

    struct Request
    {
        Limits limits;
        BodySink sink;                                 // none: the body is kept in Reply::body
        const std::atomic<bool>* cancel = nullptr;     // polled while the request runs
        bool headOnly = false;                         // stop once the final answer's head is in
    };

    /** A GET request with redirects followed as described above. A final answer with any
        status completes; callers judge the status. Blocks the calling thread, at most for the
        deadline. */
    static Reply get (const juce::String& url, const Request& request);

    /** The same, but on the message thread it runs on a thread of its own while the message
        loop is kept dispatching, so that windows stay alive until the deadline. */
    static Reply getWhileDispatching (const juce::String& url, const Request& request);

    /** `location` (absolute, scheme-relative or relative) resolved against `base`. */
    static juce::String resolveLocation (const juce::String& base, const juce::String& location);
};

} // namespace norvik
