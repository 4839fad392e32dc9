// What the simulated firmware loader receives from a host: noise, broken and valid frames, write
// blocks out of order, under any of its faults. It must answer only what is valid, and keep
// what it assembles within the blocks it accepted.
#include "tests/fuzz/FuzzInput.h"

#include "norvik_firmware/UpgradeProtocol.h"
#include "simulator/SimulatedLoader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::Input input (data, size);

    const char* faultSets[] { "", "echo", "silent-connect", "silent-erase,silent-reset", "silent-block=1,late-ack=0:5",
                              "unplug-at-block=2", "ack-delay=3" };
    const int upgradeIds[] { 94, 130, 110, 79, 176 };
    tesk::SimulatedLoader loader (upgradeIds[input.byte() % 5], tesk::SimulatedFaults::parse (faultSets[input.byte() % 7]));

    std::vector<juce::uint8> image (1536);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (juce::uint8) (i * 13);

    auto sendBytes = [&] (const auto& bytes)
    {
        for (const auto byte : bytes)
            loader.receive (norvik::carrierFor (byte));
    };

    while (! input.empty())
    {
        switch (input.byte() % 7)
        {
            case 0: loader.receive (input.message()); break;
            case 1: loader.receive (norvik::carrierFor (input.byte())); break;
            case 2: sendBytes (norvik::withChecksum (norvik::midiConnect)); break;
            case 3: sendBytes (norvik::eraseFrameFor (input.byte() < 128 ? 94 : 101)); break;
            case 4: sendBytes (norvik::makeWriteBlock (image.data(), image.size(), input.byte() % 4)); break;
            case 5: sendBytes (norvik::withChecksum (norvik::midiReset)); break;
            default:
            {
                // A frame with a byte changed on the way.
                auto frame = norvik::withChecksum (norvik::midiConnect);
                frame[input.byte() % frame.size()] = input.byte();
                sendBytes (frame);
                break;
            }
        }

        if (loader.image().getSize() != (size_t) loader.acceptedBlocks() * 512)
            std::abort();
    }

    return 0;
}
