#include "Network.h"

#ifndef TESK_FIRMWARE_SERVER_BASE
 #define TESK_FIRMWARE_SERVER_BASE "https://firmware.norviksound.com/"
#endif

namespace norvik
{
namespace
{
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

    juce::String hostOf (const juce::String& url)
    {
        const auto authority = authorityOf (url);

        if (authority.startsWithChar ('['))
            return authority.substring (1).upToFirstOccurrenceOf ("]", false, false).toLowerCase();

        return authority.upToFirstOccurrenceOf (":", false, false).toLowerCase();
    }

    bool isRedirect (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }
}

juce::String Network::getServerBase()
{
    auto base = juce::SystemStats::getEnvironmentVariable ("TESK_FIRMWARE_SERVER", {}).trim();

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

    auto path = base.fromFirstOccurrenceOf (origin, false, false).upToFirstOccurrenceOf ("?", false, false);
    path = path.upToLastOccurrenceOf ("/", true, false);
    if (path.isEmpty())
        path = "/";

    return origin + path + target;
}

Network::Response Network::get (const juce::String& url, int timeoutMs)
{
    Response response;
    auto address = url;

    if (auto check = checkAddress (address); check.failed())
    {
        response.result = check;
        return response;
    }

    for (int hop = 0; hop <= maxRedirects; ++hop)
    {
        auto stream = std::make_unique<juce::WebInputStream> (juce::URL (address), false);
        stream->withConnectionTimeout (timeoutMs);
        stream->withNumRedirectsToFollow (0);

        if (! stream->connect (nullptr) || stream->isError() || stream->getStatusCode() <= 0)
        {
            response.result = juce::Result::fail ("The firmware server at " + address + " did not answer.");
            return response;
        }

        const int status = stream->getStatusCode();

        if (! isRedirect (status))
        {
            response.stream = std::move (stream);
            response.statusCode = status;
            response.finalAddress = address;
            return response;
        }

        const auto location = stream->getResponseHeaders().getValue ("Location", {});
        if (location.isEmpty())
        {
            response.result = juce::Result::fail ("The firmware server redirected without saying where to.");
            return response;
        }

        const auto next = resolveLocation (address, location);

        // A redirect may not leave https, and may reach loopback only from loopback.
        const bool allowed = schemeOf (next) == "https" ? checkAddress (next).wasOk()
                                                        : isLoopbackAddress (address) && isLoopbackAddress (next);
        if (! allowed)
        {
            response.result = juce::Result::fail ("The firmware server redirected to an address that is not accepted: " + next);
            return response;
        }

        address = next;
    }

    response.result = juce::Result::fail ("The firmware server redirected more than "
                                          + juce::String (maxRedirects) + " times.");
    return response;
}

bool Network::canConnectToWebsite (const juce::URL& url)
{
    const auto response = get (url.toString (true), probeTimeoutMs);
    return response.stream != nullptr && response.statusCode >= 200 && response.statusCode <= 299;
}

} // namespace norvik
