/*
 * Fetches from the firmware server over libcurl, with address checks, redirects followed by hand
 * and every request bounded. get checks the address, fixes one deadline and calls getOne once per
 * hop, checking each redirect target before the next hop. getOne opens the library once (lazily),
 * points libcurl's callbacks at a Transfer that collects the head, status, body and a reason to
 * stop, and failureOf turns that reason or libcurl's code into a Reply with a sentence for the
 * user. getWhileDispatching moves get onto a worker thread when called on the message thread, and
 * canConnectToWebsite is a head-only probe built on it.
 */
#include "norvik_core/Network.h"

#include "platform/OutsideText.h"

#include <juce_events/juce_events.h>

#include <curl/curl.h>

#if ! JUCE_WINDOWS
 #include <dlfcn.h>
#endif

#include <cstring>
#include <thread>

#ifndef TESK_FIRMWARE_SERVER_BASE
 // The compiled-in fallback for getServerBase, used when the environment variable is unset or
 // blank; a build may define its own before this point.
 #define TESK_FIRMWARE_SERVER_BASE "https://firmware.norviksound.com/"
#endif

namespace norvik
{
namespace
{
    // JUCE returns the whole string when "://" is absent, so a text without a scheme yields
    // itself, lower-cased; checkAddress therefore also tests for the separator.
    juce::String schemeOf (const juce::String& url)
    {
        return url.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    }

    juce::String authorityOf (const juce::String& url)
    {
        const auto rest = url.fromFirstOccurrenceOf ("://", false, false);
        const int end = rest.indexOfAnyOf ("/?#");
        return end < 0 ? rest : rest.substring (0, end);
    }

    // "[::1]:8080" yields "::1" and "host:8443" yields "host"; a user part is not removed, which
    // is why isLoopbackAddress rejects any '@' before asking for the host.
    juce::String hostOf (const juce::String& url)
    {
        const auto authority = authorityOf (url);

        if (authority.startsWithChar ('['))
            return authority.substring (1).upToFirstOccurrenceOf ("]", false, false).toLowerCase();

        return authority.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    }

    // The statuses that make get take another hop; any other status, 304 included, is a final
    // answer.
    bool isRedirect (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }
}

juce::String Network::getServerBase()
{
    // A blank variable counts as unset; the trailing slash added below lets a catalogue file name
    // be appended directly.
    auto base = tesk::OutsideText::environmentVariable ("TESK_FIRMWARE_SERVER", {}).trim();

    if (base.isEmpty())
        base = TESK_FIRMWARE_SERVER_BASE;

    if (! base.endsWithChar ('/'))
        base << "/";

    return base;
}

bool Network::isLoopbackAddress (const juce::String& url)
{
    const auto scheme = schemeOf (url);
    if (scheme != "http" && scheme != "https")
        return false;

    // A user part before the host could make the address read as loopback to a person only.
    if (authorityOf (url).containsChar ('@'))
        return false;

    const auto host = hostOf (url);

    if (host == "localhost" || host == "::1")
        return true;

    const auto parts = juce::StringArray::fromTokens (host, ".", {});
    if (parts.size() != 4 || parts[0] != "127")
        return false;

    for (const auto& part : parts)
        if (part.isEmpty() || ! part.containsOnly ("0123456789") || part.getIntValue() > 255)
            return false;

    return true;
}

juce::Result Network::checkAddress (const juce::String& url)
{
    const auto scheme = schemeOf (url);

    if (url.contains ("://") && scheme == "https" && hostOf (url).isNotEmpty()
        && ! url.containsAnyOf (" \t\r\n"))
        return juce::Result::ok();

    if (isLoopbackAddress (url) && ! url.containsAnyOf (" \t\r\n"))
        return juce::Result::ok();

    return juce::Result::fail ("The firmware server address \"" + url
                               + "\" is not accepted: only secure https:// addresses can be used. "
                                 "Check the TESK_FIRMWARE_SERVER setting.");
}

juce::String Network::resolveLocation (const juce::String& base, const juce::String& location)
{
    const auto target = location.trim();

    if (target.contains ("://"))
        return target;

    if (target.startsWith ("//"))
        return schemeOf (base) + ":" + target;

    const auto origin = schemeOf (base) + "://" + authorityOf (base);

    if (target.startsWithChar ('/'))
        return origin + target;

    // The query is cut off and the path kept up to its last slash; a base with no path at all
    // falls back to "/".
    auto path = base.fromFirstOccurrenceOf (origin, false, false).upToFirstOccurrenceOf ("?", false, false);
    path = path.upToLastOccurrenceOf ("/", true, false);
    if (path.isEmpty())
        path = "/";

    return origin + path + target;
}

//==============================================================================
namespace
{
    // The one clock for deadlines and stalls, so every comparison uses the same high-resolution
    // millisecond counter.
    double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

    // The header cap applies to each answer on its own, since a new status line resets the
    // collected head.
    constexpr size_t largestAnswerHead = 64 * 1024;

    /** One request to one address, driven by libcurl's callbacks. */
    struct Transfer
    {
        // The request is held by reference and must outlive the transfer; getOne keeps both alive
        // across easyPerform.
        Transfer (const Network::Request& r, double deadline) : request (r), deadlineAtMs (deadline) {}

        const Network::Request& request;
        // Shared by every hop of one get call, so redirects spend a single time budget.
        const double deadlineAtMs;
        // Set by the header and body callbacks and read by onProgress to detect a stall.
        double lastActivityMs = nowMs();

        juce::MemoryBlock head;          // the header lines of the latest answer
        int status = 0;
        bool headComplete = false;
        bool stoppedOnPurpose = false;   // a redirect's or a probe's body is not wanted
        Network::Failure stopReason = Network::Failure::none;
        juce::int64 received = 0;
        juce::MemoryBlock body;

        bool wantsNoBody() const { return request.headOnly || isRedirect (status); }

        // libcurl passes one header line per call, status line and closing blank line included;
        // returning anything other than length makes it end the transfer with a write error.
        size_t onHeader (const char* data, size_t length)
        {
            lastActivityMs = nowMs();

            if (length >= 5 && std::memcmp (data, "HTTP/", 5) == 0)
            {
                // A new answer (after a 100 Continue, say): its head replaces the last one.
                head.reset();
                headComplete = false;
                status = parseStatus (data, length);
            }

            if (head.getSize() + length > largestAnswerHead)
            {
                stopReason = Network::Failure::tooLarge;
                return 0;
            }

            head.append (data, length);

            const bool blankLine = (length == 2 && data[0] == '\r' && data[1] == '\n') || (length == 1 && data[0] == '\n');
            // A 1xx answer's blank line does not complete the head; the next status line starts a
            // new one.
            if (blankLine && status >= 200)
            {
                headComplete = true;

                // Returning 0 here ends a head-only probe or a redirect before its body;
                // stoppedOnPurpose lets getOne count the resulting write error as success.
                if (wantsNoBody())
                {
                    stoppedOnPurpose = true;
                    return 0;
                }
            }

            return length;
        }

        // For "HTTP/1.1 302 Found" the space is at 8 and digits 9 to 11 give 302; "HTTP/2 200"
        // gives 200; a non-digit there, or a line with no space, gives 0.
        static int parseStatus (const char* data, size_t length)
        {
            // "HTTP/1.1 302 Found": the three digits after the first space.
            size_t i = 0;
            while (i < length && data[i] != ' ')
                ++i;

            int code = 0;
            for (size_t j = i + 1; j < i + 4 && j < length; ++j)
            {
                if (data[j] < '0' || data[j] > '9')
                    return 0;
                code = code * 10 + (data[j] - '0');
            }
            return code;
        }

        size_t onBody (const char* data, size_t length)
        {
            lastActivityMs = nowMs();

            // A second guard in case body bytes arrive for an answer whose body is unwanted; it
            // ends the transfer the same deliberate way.
            if (wantsNoBody())
            {
                stoppedOnPurpose = true;
                return 0;
            }

            received += (juce::int64) length;
            // Counted before the sink sees anything, so no receiver gets bytes past the limit;
            // with a limit of 0, as in probeLimits, any body byte is too large.
            if (received > request.limits.maxBodyBytes)
            {
                stopReason = Network::Failure::tooLarge;
                return 0;
            }

            if (request.sink)
            {
                if (! request.sink (data, length))
                {
                    stopReason = Network::Failure::sinkFailed;
                    return 0;
                }
                return length;
            }

            body.append (data, length);
            return length;
        }

        // libcurl calls this periodically even while nothing arrives, and a nonzero return aborts
        // the transfer; cancellation is checked first, then the deadline, then the stall.
        int onProgress()
        {
            const auto now = nowMs();

            if (request.cancel != nullptr && request.cancel->load())
                stopReason = Network::Failure::cancelled;
            else if (now >= deadlineAtMs)
                stopReason = Network::Failure::tooSlow;
            else if (now - lastActivityMs >= request.limits.stallMs)
                stopReason = Network::Failure::stalled;

            return stopReason == Network::Failure::none ? 0 : 1;
        }

        /** The value of a header of the latest answer; empty when absent or not text. */
        juce::String headerValue (const juce::String& name) const
        {
            // A head that is not valid UTF-8 reads as empty, so no header is found; the first line
            // whose name matches in any case wins.
            const auto text = tesk::OutsideText::fromUtf8 (head).value_or (juce::String());

            for (const auto& line : juce::StringArray::fromLines (text))
                if (line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase (name))
                    return line.fromFirstOccurrenceOf (":", false, false).trim();

            return {};
        }
    };

    // libcurl's C entry points: size times count is the byte count, and user is the Transfer
    // registered through the matching DATA option.
    extern "C" size_t curlHeader (char* data, size_t size, size_t count, void* user)
    {
        return static_cast<Transfer*> (user)->onHeader (data, size * count);
    }

    extern "C" size_t curlBody (char* data, size_t size, size_t count, void* user)
    {
        return static_cast<Transfer*> (user)->onBody (data, size * count);
    }

    extern "C" int curlProgress (void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Transfer*> (user)->onProgress();
    }

    /** The HTTPS library's entry points, ready for use. On Linux the library is opened at the first
        request rather than at start: with the libraries it needs in turn it is about 5 MB that
        a session which never asks the firmware server would carry for nothing. Windows links
        a build of its own. */
    struct Curl
    {
        CURL* (*easyInit)() = nullptr;
        CURLcode (*easySetopt) (CURL*, CURLoption, ...) = nullptr;
        CURLcode (*easyPerform) (CURL*) = nullptr;
        void (*easyCleanup) (CURL*) = nullptr;

        /** Why it cannot be used, for the user; empty when it can. */
        juce::String problem;
    };

    // The function-local static is built once, on first use, and kept, failure included: a library
    // that could not be loaded is not tried again in this process.
    const Curl& curl()
    {
        static const Curl opened = []
        {
            Curl c;
           #if JUCE_WINDOWS
            c.easyInit = curl_easy_init;
            c.easySetopt = curl_easy_setopt;
            c.easyPerform = curl_easy_perform;
            c.easyCleanup = curl_easy_cleanup;
            curl_global_init (CURL_GLOBAL_DEFAULT);
           #else
            // The library the headers belong to (Debian's GnuTLS flavour), else the other flavour
            // of the same interface.
            static constexpr const char* names[] { "libcurl-gnutls.so.4", "libcurl.so.4" };
            void* library = nullptr;
            // The names are tried in order and the first that opens is used.
            for (auto* name : names)
                if ((library = ::dlopen (name, RTLD_NOW | RTLD_LOCAL)) != nullptr)
                    break;

            if (library == nullptr)
            {
                c.problem = "The HTTPS library (libcurl-gnutls.so.4) could not be loaded, so the firmware server cannot "
                            "be asked. Install it (the package libcurl3-gnutls) and try again.";
                return c;
            }

            // Every entry point must resolve or none is used. The library is not closed again, so
            // these pointers stay usable for the rest of the process.
            auto* globalInit = reinterpret_cast<CURLcode (*) (long)> (::dlsym (library, "curl_global_init"));
            c.easyInit = reinterpret_cast<CURL* (*)()> (::dlsym (library, "curl_easy_init"));
            c.easySetopt = reinterpret_cast<CURLcode (*) (CURL*, CURLoption, ...)> (::dlsym (library, "curl_easy_setopt"));
            c.easyPerform = reinterpret_cast<CURLcode (*) (CURL*)> (::dlsym (library, "curl_easy_perform"));
            c.easyCleanup = reinterpret_cast<void (*) (CURL*)> (::dlsym (library, "curl_easy_cleanup"));

            if (globalInit == nullptr || c.easyInit == nullptr || c.easySetopt == nullptr || c.easyPerform == nullptr
                || c.easyCleanup == nullptr)
            {
                c.problem = "The HTTPS library on this system lacks functions this program needs, so the firmware "
                            "server cannot be asked. Reinstall the package libcurl3-gnutls and try again.";
                return c;
            }

            // Global initialisation runs once, inside the static's construction, before any handle
            // is made.
            globalInit (CURL_GLOBAL_DEFAULT);
           #endif
            return c;
        }();

        return opened;
    }

    struct CurlDeleter
    {
        // Only reached for handles made after curl() reported no problem, so easyCleanup is set.
        void operator() (CURL* c) const { curl().easyCleanup (c); }
    };

    juce::String seconds (int ms)
    {
        // 10000 gives "10 s" and 2500 gives "2.5 s".
        return juce::String (ms / 1000.0, ms % 1000 == 0 ? 0 : 1) + " s";
    }

    juce::String sizeText (juce::int64 bytes)
    {
        // 1048576 gives "1 MiB", 65536 gives "64 kB", and 1500000 gives "1464 kB", rounded down.
        return bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0 ? juce::String (bytes / (1024 * 1024)) + " MiB"
                                                                 : juce::String (bytes / 1024) + " kB";
    }

    Network::Reply failed (Network::Failure failure, const juce::String& problem)
    {
        // A failed Reply keeps status 0 and an empty body.
        Network::Reply reply;
        reply.failure = failure;
        reply.problem = problem;
        return reply;
    }

    /** The failure of a transfer that ended early, with a sentence for the user. */
    Network::Reply failureOf (const Transfer& t, CURLcode code, const juce::String& address, const Network::Limits& limits)
    {
        using F = Network::Failure;

        // A reason recorded by a callback comes first, because an abort from a callback leaves
        // libcurl only a generic error code.
        switch (t.stopReason)
        {
            case F::tooLarge:
                // An incomplete head means the header cap was hit rather than the body limit.
                if (! t.headComplete)
                    return failed (F::tooLarge, "The firmware server at " + address + " sent more than " + sizeText ((juce::int64) largestAnswerHead) + " of headers; the answer was not read.");
                return failed (F::tooLarge, "The answer from " + address + " is larger than " + sizeText (limits.maxBodyBytes) + "; it was not read.");
            case F::tooSlow:    return failed (F::tooSlow, "The firmware server at " + address + " did not finish its answer within " + seconds (limits.deadlineMs) + ".");
            case F::stalled:    return failed (F::stalled, "The firmware server at " + address + " stopped sending for " + seconds (limits.stallMs) + ".");
            case F::cancelled:  return failed (F::cancelled, "The request to " + address + " was cancelled.");
            case F::sinkFailed: return failed (F::sinkFailed, "The answer from " + address + " could not be stored.");
            case F::none:
            case F::refused:
            case F::unreachable:
            case F::certificate:
            case F::brokenOff:
            default: break;
        }

        switch (code)
        {
            // libcurl reports this when the answer announces a length above
            // CURLOPT_MAXFILESIZE_LARGE.
            case CURLE_FILESIZE_EXCEEDED:
                return failed (F::tooLarge, "The answer from " + address + " is larger than " + sizeText (limits.maxBodyBytes) + "; it was not read.");

            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CACERT_BADFILE:
            case CURLE_SSL_ISSUER_ERROR:
                return failed (F::certificate, "The firmware server at " + address
                                                   + " could not prove who it is (its certificate is not trusted), so nothing was read from it.");

            case CURLE_PARTIAL_FILE:
            case CURLE_RECV_ERROR:
                // A broken connection counts as broken off only once a status line was seen;
                // before that it falls through to unreachable.
                if (t.status > 0)
                    return failed (F::brokenOff, "The answer from " + address + " broke off before its end.");
                break;

            case CURLE_OPERATION_TIMEDOUT:
                // This code comes from the CURLOPT_TIMEOUT_MS backstop; without any status it is
                // also reported as unreachable.
                if (t.status > 0)
                    return failed (F::tooSlow, "The firmware server at " + address + " did not finish its answer within " + seconds (limits.deadlineMs) + ".");
                break;

            default:
                break;
        }

        // Every other failure, refused connections and name lookups included, is reported as no
        // answer.
        return failed (F::unreachable, "The firmware server at " + address + " did not answer.");
    }

    // One hop: no redirect is followed here, and a redirect's Location is handed back to get.
    Network::Reply getOne (const juce::String& address, const Network::Request& request, double deadlineAtMs)
    {
        const auto& library = curl();
        if (library.problem.isNotEmpty())
            return failed (Network::Failure::unreachable, library.problem);

        Transfer transfer (request, deadlineAtMs);
        std::unique_ptr<CURL, CurlDeleter> handle (library.easyInit());
        if (handle == nullptr)
            return failed (Network::Failure::unreachable, "The firmware server at " + address + " could not be asked (out of memory).");

        auto* c = handle.get();
        const auto setopt = library.easySetopt;
        const auto url = address.toStdString();
        // At least 1 ms, because a zero timeout would mean no limit to libcurl once the deadline
        // has passed.
        const auto remainingMs = juce::jmax (1L, (long) (deadlineAtMs - nowMs()));

        setopt (c, CURLOPT_URL, url.c_str());
        // Plain http is possible only for loopback addresses, matching checkAddress.
        setopt (c, CURLOPT_PROTOCOLS_STR, Network::isLoopbackAddress (address) ? "http,https" : "https");
        // get follows redirects itself so that each target is checked before it is asked.
        setopt (c, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps libcurl from using signals for its timeouts, which matters on the worker thread of
        // getWhileDispatching.
        setopt (c, CURLOPT_NOSIGNAL, 1L);
        // The connection time-out never reaches beyond the overall deadline.
        setopt (c, CURLOPT_CONNECTTIMEOUT_MS, (long) juce::jmin ((long) request.limits.connectTimeoutMs, remainingMs));
        // A backstop only: the progress callback ends the request on time and says why.
        setopt (c, CURLOPT_TIMEOUT_MS, remainingMs + 2000L);
        // Left unset for a limit of 0, as in the probe, which never reads a body.
        if (request.limits.maxBodyBytes > 0)
            setopt (c, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) request.limits.maxBodyBytes);
        setopt (c, CURLOPT_USERAGENT, "KelvoProX-Tesk");
        setopt (c, CURLOPT_HEADERFUNCTION, curlHeader);
        setopt (c, CURLOPT_HEADERDATA, &transfer);
        setopt (c, CURLOPT_WRITEFUNCTION, curlBody);
        setopt (c, CURLOPT_WRITEDATA, &transfer);
        setopt (c, CURLOPT_XFERINFOFUNCTION, curlProgress);
        setopt (c, CURLOPT_XFERINFODATA, &transfer);
        // Enables the progress callback that enforces cancellation, the deadline and the stall
        // limit.
        setopt (c, CURLOPT_NOPROGRESS, 0L);

        const auto code = library.easyPerform (c);

        // Complete when no callback stopped the transfer and libcurl either succeeded or reported
        // the write error of a deliberate stop.
        const bool complete = transfer.stopReason == Network::Failure::none
                              && (code == CURLE_OK || (transfer.stoppedOnPurpose && code == CURLE_WRITE_ERROR));

        if (! complete)
            return failureOf (transfer, code, address, request.limits);

        Network::Reply reply;
        reply.statusCode = transfer.status;
        // Each hop records its own address, so the Reply returned by get names the last one.
        reply.finalAddress = address;
        reply.body = std::move (transfer.body);

        if (isRedirect (transfer.status))
            reply.location = transfer.headerValue ("Location");

        return reply;
    }
}

Network::Limits Network::probeLimits()
{
    Limits limits;
    // 4 s to connect and 10 s for the whole probe and for a stall; a body limit of 0, since only
    // the head is read.
    limits.connectTimeoutMs = probeTimeoutMs;
    limits.deadlineMs = 10000;
    limits.stallMs = 10000;
    limits.maxBodyBytes = 0;
    return limits;
}

Network::Limits Network::catalogueLimits()
{
    // In member order: 10 s to connect, 20 s overall, 10 s stall, 1 MiB of body.
    return { 10000, 20000, 10000, 1024 * 1024 };
}

Network::Limits Network::downloadLimits()
{
    // In member order: 10 s to connect, 120 s overall, 30 s stall, 1 MiB of body.
    return { 10000, 120000, 30000, 1024 * 1024 };
}

Network::Reply Network::get (const juce::String& url, const Request& request)
{
    auto address = url;

    if (auto check = checkAddress (address); check.failed())
        return failed (Failure::refused, check.getErrorMessage());

    // Fixed once, so all hops share this deadline.
    const auto deadlineAtMs = nowMs() + request.limits.deadlineMs;

    // hop runs from 0 to maxRedirects, so at most six requests and five redirects are made.
    for (int hop = 0; hop <= maxRedirects; ++hop)
    {
        auto reply = getOne (address, request, deadlineAtMs);

        // A failure, or any non-redirect status, ends the loop and goes to the caller unchanged.
        if (! reply.completed() || ! isRedirect (reply.statusCode))
            return reply;

        const auto location = reply.location;
        if (location.isEmpty())
            return failed (Failure::refused, "The firmware server redirected without saying where to.");

        // Resolved against the current hop's address, so relative redirects build on each other.
        const auto next = resolveLocation (address, location);

        // A redirect may not leave https, and may reach loopback only from loopback.
        const bool allowed = schemeOf (next) == "https" ? checkAddress (next).wasOk()
                                                        : isLoopbackAddress (address) && isLoopbackAddress (next);
        if (! allowed)
            return failed (Failure::refused, "The firmware server redirected to an address that is not accepted: " + next);

        address = next;
    }

    // Reached only when the last allowed hop was itself a redirect.
    return failed (Failure::refused, "The firmware server redirected more than " + juce::String (maxRedirects) + " times.");
}

Network::Reply Network::getWhileDispatching (const juce::String& url, const Request& request)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // Off the message thread, or with no MessageManager, the call simply blocks here.
    if (messageManager == nullptr || ! messageManager->isThisTheMessageThread())
        return get (url, request);

    Reply reply;
    std::atomic<bool> done { false };
    // The worker writes reply and done by reference; join comes before return, so both, and the
    // caller's request, outlive it.
    std::thread worker ([&]
    {
        reply = get (url, request);
        done = true;
    });

    // The message loop keeps running in 32 ms slices until the worker sets done.
    while (! done.load())
        messageManager->runDispatchLoopUntil (32);

    worker.join();
    return reply;
}

bool Network::canConnectToWebsite (const juce::URL& url)
{
    Request request;
    request.limits = probeLimits();
    // A head-only GET: the transfer stops once the final answer's head is in.
    request.headOnly = true;

    const auto reply = getWhileDispatching (url.toString (true), request);
    // Success is judged on the final answer after redirects; a 3xx that gets no further, or a 4xx,
    // is false.
    return reply.completed() && reply.statusCode >= 200 && reply.statusCode <= 299;
}

} // namespace norvik
