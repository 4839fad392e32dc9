// The printable picture of a map, from what it shows: any name, either model, any mode number,
// and any text in any control's place (a map's value names and its file's name may hold anything
// a file can). The SVG written for it must be well-formed XML to a conforming parser, at every
// scale.
#include "tests/fuzz/FuzzMapChecks.h"

#include "picture/MapPicture.h"

namespace
{
    /** Text of up to `longest` characters: a byte below 0xF0 is that character; one above it
        starts a code point of any plane taken from the next three bytes, surrogates and
        non-characters included, which the writer must leave out. */
    juce::String text (fuzz::Input& input, int longest)
    {
        juce::String result;

        for (int length = input.byte() % (longest + 1); length > 0 && ! input.empty(); --length)
        {
            const auto b = input.byte();
            if (b < 0xF0)
            {
                result << juce::String::charToString ((juce::juce_wchar) b);
                continue;
            }

            const auto codePoint = ((juce::uint32) input.byte() << 16 | (juce::uint32) input.byte() << 8 | input.byte()) % 0x110000u;
            if (codePoint != 0)
                result << juce::String::charToString ((juce::juce_wchar) codePoint);
        }

        return result;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::Input input (data, size);

    MapPicture::Content content;
    content.mode = input.byte() % 12;   // the offered modes, the others, and one past the last
    content.xs = (input.byte() & 1) != 0;
    const int scale = 1 + input.byte() % Picture::maxScale;
    content.name = text (input, 80);

    for (int edits = input.byte() % 12; edits > 0; --edits)
    {
        auto& control = content.controls[(size_t) (input.byte() % content.controls.size())];
        control.changed = (input.byte() & 1) != 0;
        control.text = text (input, 48);
    }

    fuzz::checkSvg (MapPicture::layOut (content), scale);
    return 0;
}
