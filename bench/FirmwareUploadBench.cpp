// Uploads a 63487-byte image to a simulated loader that answers at once, and prints the wall
// time over the protocol's own floor: the pauses the protocol prescribes (1 ms before each
// connect byte, 1 ms after each erase byte and 100 ms after the frame, 2 ms before each reset
// byte, 1 ms per two block bytes) plus one 33 ms message-loop tick per wait for an answer.

#include <juce_events/juce_events.h>

#include "norvik_firmware/MidiInputHandler.h"
#include "simulator/SimulatedMidiPorts.h"

#include <cstdio>

namespace
{
struct SilentHost final : public norvik::UploadHost
{
    void setPartialProgress (int, int) override {}
    void uploadPhaseChanged (norvik::UploadPhase) override {}
    int getProductId() const override { return 94; }
};

double floorMs (juce::int64 imageSize)
{
    const auto blocks = (imageSize + norvik::blockDataSize - 1) / norvik::blockDataSize;
    const auto blockMessages = blocks * norvik::writeBlockSize;
    const double tick = norvik::MidiInputHandler::tickMs;

    const double connect = 17 * 1.0 + tick;
    const double erase = 17 * 1.0 + 100.0 + tick;
    const double write = (double) (blockMessages / 2) * 1.0 + (double) blocks * tick;
    const double reset = 17 * 2.0 + tick;
    return connect + erase + write + reset;
}
}

int main()
{
    juce::ScopedJuceInitialiser_GUI framework;

    tesk::SimulatedProduct::Config config;
    tesk::SimulatedMidiPorts ports (config);

    if (auto normal = ports.openOutputNamed (config.deviceName))
        normal->sendMessageNow (norvik::makeFirmwareUpgradeRequest (94));

    if (! ports.getProduct().waitForMode (tesk::SimulatedProduct::Mode::loader, 3000))
    {
        std::fprintf (stderr, "bench: the simulated device did not enter its loader\n");
        return 1;
    }

    const auto image = juce::File::createTempFile (".bin");
    juce::MemoryBlock bytes ((size_t) norvik::maximumImageSize);
    juce::Random random (5);
    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = (char) random.nextInt (256);
    image.replaceWithData (bytes.getData(), bytes.getSize());

    SilentHost host;
    norvik::MidiInputHandler handler (host, ports);
    handler.start ("Norvik firmware upgrade");
    handler.openProgram (image);

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto result = handler.sendProgram();
    const auto wallMs = juce::Time::getMillisecondCounterHiRes() - start;
    image.deleteFile();

    if (result.failed())
    {
        std::fprintf (stderr, "bench: upload failed: %s\n", result.getErrorMessage().toRawUTF8());
        return 1;
    }

    const auto floor = floorMs (norvik::maximumImageSize);
    std::printf ("firmware upload, %lld bytes: wall %.0f ms, floor %.0f ms, ratio %.3f (goal <= 1.03)\n",
                 (long long) norvik::maximumImageSize, wallMs, floor, wallMs / floor);
    return 0;
}
