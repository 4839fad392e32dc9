// The printable picture of a map, from what it shows: any name, either model, any mode number,
// and any text in any control's place (a map's value names and its file's name may hold anything
// a file can). The SVG written for it must be well-formed XML to a conforming parser, at every
// scale.
//
// Every input is laid out whole; the SVG checked is that of the picture's texts, where the
// input's own texts land, as the other shapes of a picture are the same for every input of its
// model. One input in 32 takes the long way: the whole picture's SVG.
#include "tests/fuzz/FuzzMapChecks.h"

#include "picture/MapPicture.h"

#include <algorithm>
#include <iterator>

namespace
{
    /** Text of up to `longest` characters: a byte below 0xF0 is that character; one above it
        starts a code point of any plane taken from the next three bytes, surrogates and
        non-characters included, which the writer must leave out. */
    juce::String text (fuzz::Input& input, int longest)
    {
        // Collected as code points and made a string once: a string grown a character at a
        // time allocates for every character.
        juce::juce_wchar characters[128] {};
        static_assert (std::size (characters) > 80);
        size_t count = 0;

        for (int length = input.byte() % (longest + 1); length > 0 && ! input.empty(); --length)
        {
            const auto b = input.byte();
            const auto codePoint = b < 0xF0 ? (juce::juce_wchar) b
                                            : (juce::juce_wchar) (((juce::uint32) input.byte() << 16 | (juce::uint32) input.byte() << 8
                                                                   | input.byte()) % 0x110000u);
            if (codePoint != 0)
                characters[count++] = codePoint;
        }

        return juce::String (juce::CharPointer_UTF32 (characters));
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

    auto scene = MapPicture::layOut (content);

    if (! fuzz::takesTheLongWay (data, size, 32))
    {
        auto& shapes = scene.shapes;
        shapes.erase (std::remove_if (shapes.begin(), shapes.end(), [] (const auto& shape) { return shape.text.isEmpty(); }),
                      shapes.end());
    }

    fuzz::checkSvg (scene, scale);
    return 0;
}
