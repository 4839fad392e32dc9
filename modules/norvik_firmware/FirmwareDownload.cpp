/*
 * Downloads a firmware image on a worker thread and checks a file against a published SHA-256. The
 * constructor starts the thread. run() collects the body in memory through Network::get's sink and
 * writes the target only once both the transfer and the status are good. The destructor asks the
 * request to cancel and then joins the thread. downloadWhileDispatching keeps one such object on
 * its stack and turns the message loop until finished is set.
 */
#include "norvik_firmware/CatalogueService.h"

#include "norvik_core/Network.h"
#include "platform/WholeFile.h"

#include <juce_cryptography/juce_cryptography.h>

namespace norvik
{

FirmwareDownload::FirmwareDownload (const juce::String& a, const juce::File& t, const Network::Limits& l)
    : juce::Thread ("Firmware download"), address (a), target (t), limits (l)
{
    // Started last, once every member the thread reads has been initialised.
    startThread();
}

FirmwareDownload::~FirmwareDownload()
{
    cancelRequested = true;
    // The wait covers the request's own deadline plus a margin, so a thread still inside
    // Network::get has time to notice the cancel flag.
    stopThread (limits.deadlineMs + 5000);
}

juce::Result FirmwareDownload::getResult() const
{
    if (! finished.load())
        return juce::Result::fail ("The download has not finished.");

    // error stays empty on success, so an empty text means ok. It is read only after finished,
    // which run sets last.
    return error.isEmpty() ? juce::Result::ok() : juce::Result::fail (error);
}

void FirmwareDownload::run()
{
    // Sets error before finished, so a reader that sees finished also sees the text.
    auto fail = [this] (const juce::String& why)
    {
        error = why;
        finished = true;
    };

    // Kept in memory (an image is far below the request's size cap) and written whole once it
    // is all there, so that no half-written file is ever left for anything to load.
    juce::MemoryBlock image;

    Network::Request request;
    request.limits = limits;
    request.cancel = &cancelRequested;
    // Returning true accepts every chunk. received is atomic because getBytesReceived reads it
    // from another thread while this one adds to it.
    request.sink = [this, &image] (const void* data, size_t numBytes)
    {
        received += (juce::int64) numBytes;
        image.append (data, numBytes);
        return true;
    };

    const auto reply = Network::get (address, request);

    switch (reply.failure)
    {
        case Network::Failure::none: break;
        case Network::Failure::tooLarge:   return fail ("The file at " + address + " is too large to be a firmware image.");
        case Network::Failure::cancelled:  return fail ("The download was cancelled.");
        case Network::Failure::sinkFailed:
        case Network::Failure::refused:
        case Network::Failure::unreachable:
        case Network::Failure::certificate:
        case Network::Failure::tooSlow:
        case Network::Failure::stalled:
        case Network::Failure::brokenOff:
        default:                           return fail (reply.problem);
    }

    // Any status outside 200 to 299, such as 404, fails here with the body discarded and no file
    // made.
    if (reply.statusCode < 200 || reply.statusCode > 299)
        return fail ("The firmware server answered " + juce::String (reply.statusCode) + " for " + address);

    if (const auto written = tesk::WholeFile::create (target, image.getData(), image.getSize()); written.failed())
        return fail ("Cannot write the temporary file " + target.getFullPathName() + " (" + written.getErrorMessage() + ")");

    finished = true;
}

juce::Result FirmwareDownload::downloadWhileDispatching (const juce::String& address, const juce::File& target,
                                                        const Network::Limits& limits)
{
    FirmwareDownload download (address, target, limits);

    // The request itself ends at its deadline or when it stalls.
    while (! download.isFinished())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (pollSliceMs);

    return download.getResult();
}

juce::Result checkSha256 (const juce::File& file, const juce::String& expectedHex)
{
    // Trimmed and lower-cased first, so surrounding spaces or capitals in the catalogue's value do
    // not cause a mismatch.
    const auto expected = expectedHex.trim().toLowerCase();

    if (! FirmwareList::isSha256 (expected))
        return juce::Result::fail ("The catalogue's checksum for this firmware is not a valid SHA-256 value.");

    // Spaces are stripped and the case folded, so the digest has the same form as expected.
    const auto actual = juce::SHA256 (file).toHexString().removeCharacters (" ").toLowerCase();

    if (actual != expected)
        return juce::Result::fail ("The downloaded firmware file does not match the checksum that the "
                                   "firmware server publishes for it, so it was not loaded. Please try again, "
                                   "or load a firmware file from disk.");

    return juce::Result::ok();
}

} // namespace norvik
