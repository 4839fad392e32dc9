#include "FirmwareDownload.h"

#include "Network.h"

#include <juce_cryptography/juce_cryptography.h>

namespace norvik
{

FirmwareDownload::FirmwareDownload (const juce::String& a, const juce::File& t)
    : juce::Thread ("Firmware download"), address (a), target (t)
{
    startThread();
}

FirmwareDownload::~FirmwareDownload()
{
    signalThreadShouldExit();

    {
        const juce::ScopedLock sl (streamLock);
        if (activeStream != nullptr)
            activeStream->cancel();
    }

    stopThread (Network::transferTimeoutMs + 2000);
}

juce::Result FirmwareDownload::getResult() const
{
    if (! finished.load())
        return juce::Result::fail ("The download has not finished.");

    return error.isEmpty() ? juce::Result::ok() : juce::Result::fail (error);
}

void FirmwareDownload::run()
{
    auto fail = [this] (const juce::String& why)
    {
        error = why;
        finished = true;
    };

    auto response = Network::get (address, Network::transferTimeoutMs);

    if (response.result.failed())
        return fail (response.result.getErrorMessage());

    if (response.statusCode < 200 || response.statusCode > 299)
        return fail ("The firmware server answered " + juce::String (response.statusCode) + " for " + address);

    auto& stream = *response.stream;

    {
        const juce::ScopedLock sl (streamLock);
        activeStream = &stream;
    }

    const juce::ScopeGuard forgetStream { [this]
    {
        const juce::ScopedLock sl (streamLock);
        activeStream = nullptr;
    } };
    const auto expected = stream.getTotalLength();

    if (expected > sizeLimit)
        return fail ("The file at " + address + " is too large to be a firmware image.");

    target.deleteFile();
    juce::FileOutputStream out (target);
    if (! out.openedOk())
        return fail ("Cannot write the temporary file " + target.getFullPathName());

    juce::HeapBlock<char> buffer (8192);
    juce::int64 total = 0;

    while (! threadShouldExit() && ! stream.isExhausted())
    {
        const int got = stream.read (buffer.get(), 8192);

        if (got < 0 || stream.isError())
            return fail ("The download from " + address + " broke off.");

        if (got == 0)
        {
            if (stream.isExhausted())
                break;
            continue;
        }

        total += got;
        received = total;

        if (total > sizeLimit)
            return fail ("The file at " + address + " is too large to be a firmware image.");

        if (! out.write (buffer.get(), (size_t) got))
            return fail ("Cannot write the temporary file " + target.getFullPathName());
    }

    out.flush();

    if (threadShouldExit())
        return fail ("The download was cancelled.");

    if (stream.isError() || (expected >= 0 && total != expected) || out.getStatus().failed())
        return fail ("The download from " + address + " broke off.");

    finished = true;
}

juce::Result FirmwareDownload::downloadWhileDispatching (const juce::String& address, const juce::File& target)
{
    FirmwareDownload download (address, target);

    auto lastProgressAt = juce::Time::getMillisecondCounter();
    auto lastReceived = download.getBytesReceived();

    while (! download.isFinished())
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (pollSliceMs);

        const auto now = juce::Time::getMillisecondCounter();
        if (download.getBytesReceived() != lastReceived)
        {
            lastReceived = download.getBytesReceived();
            lastProgressAt = now;
        }
        else if (now - lastProgressAt > (juce::uint32) stallLimitMs)
        {
            return juce::Result::fail ("The download from " + address + " stalled.");
        }
    }

    return download.getResult();
}

juce::Result checkSha256 (const juce::File& file, const juce::String& expectedHex)
{
    const auto expected = expectedHex.trim().toLowerCase();

    if (expected.length() != 64 || ! expected.containsOnly ("0123456789abcdef"))
        return juce::Result::fail ("The catalogue's checksum for this firmware is not a valid SHA-256 value.");

    const auto actual = juce::SHA256 (file).toHexString().removeCharacters (" ").toLowerCase();

    if (actual != expected)
        return juce::Result::fail ("The downloaded firmware file does not match the checksum that the "
                                   "firmware server publishes for it, so it was not loaded. Please try again, "
                                   "or load a firmware file from disk.");

    return juce::Result::ok();
}

} // namespace norvik
