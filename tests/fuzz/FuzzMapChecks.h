#pragma once

// What the map outputs' fuzz targets share: text from the input, and the checks of the JSON, the
// terminal lines and the SVG that the tool and the picture writer make.
#include "tests/fuzz/FuzzInput.h"

#include "cli/TerminalText.h"
#include "picture/Scene.h"

#include <expat.h>

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace fuzz
{
    inline void expect (bool condition)
    {
        if (! condition)
            std::abort();
    }

    /** A character of a text: mostly plain, from 240 on one that drives a terminal or that XML
        must escape. */
    inline juce::juce_wchar textCharacter (uint8_t byte)
    {
        static const juce::juce_wchar special[] { '\t', '\n', '\r', 0x1B, 0x7F, 0x85, 0x9B, 0x202E,
                                                  0x2066, 0x200F, '<', '&', '"', 0xFFFD, 0x1F3B9 };
        return byte >= 240 ? special[(byte - 240) % std::size (special)] : (juce::juce_wchar) (byte < 32 ? byte + 32 : byte);
    }

    /** A length, then that many characters. */
    inline juce::String textFrom (Input& in, int longest)
    {
        juce::String text;
        for (int length = in.byte() % (longest + 1); length > 0; --length)
            text << juce::String::charToString (textCharacter (in.byte()));
        return text;
    }

    inline bool keepsToItsRows (const juce::StringArray& lines)
    {
        for (const auto& line : lines)
            if (tesk::cli::drivesTheTerminal (line))
                return false;
        return true;
    }

    inline juce::var parsedJson (const juce::String& text)
    {
        juce::var parsed;
        expect (juce::JSON::parse (text, parsed).wasOk());
        expect ((int) parsed["format"] == 1 && parsed["controls"].isArray());
        return parsed;
    }

    /** The SVG at a scale, read by a conforming parser that builds nothing: well-formed XML with
        an svg root, not merely what a lenient parser takes. */
    inline void checkSvg (const Picture::Scene& scene, int scale = 1)
    {
        const auto svg = Picture::toSvgBytes (scene, scale);

        struct Root { bool seen = false, isSvg = false; } root;
        const auto parser = XML_ParserCreate ("UTF-8");
        XML_SetUserData (parser, &root);
        XML_SetStartElementHandler (parser, [] (void* user, const XML_Char* name, const XML_Char**)
        {
            auto& first = *static_cast<Root*> (user);
            if (! first.seen)
                first = { true, std::strcmp (name, "svg") == 0 };
        });
        const auto status = XML_Parse (parser, static_cast<const char*> (svg.getData()), (int) svg.getSize(), XML_TRUE);
        XML_ParserFree (parser);

        expect (status == XML_STATUS_OK && root.isSvg);
    }
}
