#pragma once

#include <juce_core/juce_core.h>

namespace norvik
{

/** The firmware catalogue server as the upgrader reaches it: its address, and requests that
    only ever go to that kind of address.

    Only https:// addresses are contacted, except loopback addresses (http or https to
    127.0.0.0/8, ::1 or localhost), which serve the tests. Redirects are followed here rather
    than by the framework (which gives no stream for a 302), at most maxRedirects times and only
    to addresses that pass the same check. */
struct Network final
{
    static constexpr int maxRedirects = 5;
    static constexpr int probeTimeoutMs = 4000;
    static constexpr int transferTimeoutMs = 10000;

    /** True when a GET on the address gets an answer with a status of 200 to 299. */
    static bool canConnectToWebsite (const juce::URL& url);

    /** The catalogue server's base address, ending in "/": TESK_FIRMWARE_SERVER when set,
        otherwise the address the program was built with. */
    static juce::String getServerBase();

    /** Whether the upgrader may contact this address, with a text that says why not. */
    static juce::Result checkAddress (const juce::String& url);

    static bool isLoopbackAddress (const juce::String& url);

    struct Response
    {
        std::unique_ptr<juce::WebInputStream> stream;  // connected, ready to read; null on failure
        int statusCode = 0;
        juce::String finalAddress;
        juce::Result result = juce::Result::ok();  // failure: nothing answered, or a refused address
    };

    /** A GET request with redirects followed as described above. A final answer with any status
        is a success here; callers judge the status. */
    static Response get (const juce::String& url, int timeoutMs);

    /** `location` (absolute, scheme-relative or relative) resolved against `base`. */
    static juce::String resolveLocation (const juce::String& base, const juce::String& location);
};

} // namespace norvik
