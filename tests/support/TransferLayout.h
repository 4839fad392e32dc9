#pragma once

#include <functional>
#include <vector>

namespace tesk::test
{
/** The map transfer as a surface expects it, written out by hand from the protocol and from
    nothing in the program: 32 preamble notes, the start message, then for the panel buttons
    (ids 1 to 94), the continuous controls (95 to 112) and the pedals (113, 114) in turn their
    type bytes and their value bytes, each carried in a note on channel 16, and the end note.
    The transfer's tests hold the program against it; the simulated surface's tests feed it. */
inline std::vector<std::vector<int>> expectedTransfer (int productHi, int productLo, int modeIndex,
                                                       const std::function<int (int id)>& typeByte,
                                                       const std::function<int (int id)>& valueByte)
{
    std::vector<std::vector<int>> sequence;
    for (int j = 0; j < 32; ++j)
        sequence.push_back ({ 0x9F, j, 0x00 });

    sequence.push_back ({ 0xF0, 0x1D, 0x03, productHi, productLo, 0x00, modeIndex, 0x7F, 0xF7 });

    const auto carry = [&] (int byte) { sequence.push_back ({ 0x9F, byte >> 4, byte & 0x0F }); };

    for (const auto& [first, last] : { std::pair { 1, 94 }, std::pair { 95, 112 }, std::pair { 113, 114 } })
    {
        for (int id = first; id <= last; ++id)
            carry (typeByte (id));
        for (int id = first; id <= last; ++id)
            carry (valueByte (id));
    }

    sequence.push_back ({ 0x9E, 0x7F, 0x7F });
    return sequence;
}
} // namespace tesk::test
