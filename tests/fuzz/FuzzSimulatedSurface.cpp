// What the simulated surface receives from a host: any message, and pieces of transfers and
// upgrade requests in any order and at any pace. It must judge every one without failing itself.
#include "tests/fuzz/FuzzInput.h"

#include "simulator/SimulatedSurface.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::Input input (data, size);
    tesk::SimulatedSurface surface (input.byte() % 2 == 0 ? 94 : 130);
    double seconds = 0;

    while (! input.empty())
    {
        seconds += input.byte() * 0.0001;
        juce::MidiMessage message;

        switch (input.byte() % 6)
        {
            case 0: message = input.message(); break;
            case 1: { const auto b = input.byte(); message = juce::MidiMessage (0x9F, b >> 4, b & 0x0F, 0.0); break; }  // a carrier
            case 2: message = juce::MidiMessage (0x9F, input.byte() % 33, 0, 0.0); break;                                // a preamble note
            case 3:
            {
                const juce::uint8 start[] { 0xF0, 0x1D, 0x03, (juce::uint8) (input.byte() & 0x7F), (juce::uint8) (input.byte() & 0x7F),
                                            0x00, (juce::uint8) (input.byte() & 0x7F), 0x7F, 0xF7 };
                message = juce::MidiMessage (start, (int) sizeof (start), 0.0);
                break;
            }
            case 4: message = juce::MidiMessage (0x9E, 0x7F, 0x7F, 0.0); break;                                          // the end note
            default:
            {
                const juce::uint8 request[] { 0xF0, 0x1D, 0x03, 0x00, (juce::uint8) (input.byte() & 0x7F), 0x00, 0x7F, 0x7F, 0xF7 };
                message = juce::MidiMessage (request, (int) sizeof (request), 0.0);
                break;
            }
        }

        surface.receive (message, seconds);

        const auto& last = surface.lastTransfer();
        if (last.controlMessages < 0 || last.controlMessages > tesk::ReceivedMapTransfer::numControlMessages)
            std::abort();
    }

    return 0;
}
