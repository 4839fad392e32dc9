#pragma once

// What the map outputs' fuzz targets share: text from the input, and the checks of the JSON, the
// terminal lines and the SVG that the tool and the picture writer make. The JSON and the SVG are
// read by conforming parsers that build nothing (the framework's JSON parser, which builds a tree
// of pooled names, took a third of map_outputs' time).
#include "tests/fuzz/FuzzInput.h"

#include "cli/TerminalText.h"
#include "picture/Scene.h"

#include <expat.h>
#include <yajl/yajl_parse.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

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

    /** What show's JSON says, as a conforming parser that builds nothing reads it: a field that
        is missing, or of another kind than the tool writes, keeps its mark (0, -1, empty, false),
        which every check refuses. */
    struct ShownMap
    {
        struct Control
        {
            int id = 0, channel = 0, value = -1;
            std::string kind, type;
            bool nameIsText = false;
        };

        int format = 0;
        std::string slug;
        bool controlsAreAList = false;
        std::vector<Control> controls;
    };

    /** show's JSON, read with the controls a list of objects; must be well-formed JSON of format 1. */
    inline ShownMap readShowJson (const juce::String& text)
    {
        struct Reader
        {
            ShownMap map;
            int depth = 0;                 // objects and lists open
            bool inControls = false;       // inside the controls' list, at depth 2
            std::string rootKey, modeKey, controlKey;

            /** The control the value at hand belongs to; an item of the list that is not an
                object counts as a control with none of its fields. */
            ShownMap::Control* control()
            {
                if (inControls && depth == 2)
                    return &map.controls.emplace_back();
                return inControls && depth == 3 ? &map.controls.back() : nullptr;
            }

            void number (const std::string& digits)
            {
                // The tool writes whole numbers only.
                char* end = nullptr;
                errno = 0;
                const auto parsed = std::strtol (digits.c_str(), &end, 10);
                const bool whole = errno == 0 && *end == 0 && parsed >= INT_MIN && parsed <= INT_MAX;

                if (depth == 1 && rootKey == "format")
                    map.format = whole ? (int) parsed : 0;
                else if (auto* c = control(); c != nullptr && whole)
                {
                    if (controlKey == "id") c->id = (int) parsed;
                    else if (controlKey == "channel") c->channel = (int) parsed;
                    else if (controlKey == "value") c->value = (int) parsed;
                }
            }

            void string (const std::string& value)
            {
                if (depth == 2 && ! inControls && rootKey == "mode" && modeKey == "slug")
                    map.slug = value;
                else if (auto* c = control())
                {
                    if (controlKey == "kind") c->kind = value;
                    else if (controlKey == "type") c->type = value;
                    else if (controlKey == "name") c->nameIsText = true;
                }
            }

            void other() { control(); }

            void open (bool list)
            {
                other();
                ++depth;
                if (list && depth == 2 && rootKey == "controls")
                    inControls = map.controlsAreAList = true;
            }

            void close (bool list)
            {
                if (list && depth == 2)
                    inControls = false;
                --depth;
            }

            void key (const std::string& name)
            {
                (depth == 1 ? rootKey : depth == 2 ? modeKey : controlKey) = name;
            }

            static Reader& of (void* context) { return *static_cast<Reader*> (context); }
            static std::string text (const unsigned char* chars, size_t length) { return { (const char*) chars, length }; }
            static std::string text (const char* chars, size_t length) { return { chars, length }; }
        } reader;

        yajl_callbacks callbacks {};
        callbacks.yajl_null = [] (void* r) { Reader::of (r).other(); return 1; };
        callbacks.yajl_boolean = [] (void* r, int) { Reader::of (r).other(); return 1; };
        callbacks.yajl_number = [] (void* r, const char* s, size_t n) { Reader::of (r).number (Reader::text (s, n)); return 1; };
        callbacks.yajl_string = [] (void* r, const unsigned char* s, size_t n) { Reader::of (r).string (Reader::text (s, n)); return 1; };
        callbacks.yajl_start_map = [] (void* r) { Reader::of (r).open (false); return 1; };
        callbacks.yajl_map_key = [] (void* r, const unsigned char* s, size_t n) { Reader::of (r).key (Reader::text (s, n)); return 1; };
        callbacks.yajl_end_map = [] (void* r) { Reader::of (r).close (false); return 1; };
        callbacks.yajl_start_array = [] (void* r) { Reader::of (r).open (true); return 1; };
        callbacks.yajl_end_array = [] (void* r) { Reader::of (r).close (true); return 1; };

        const auto bytes = text.toStdString();
        const auto parser = yajl_alloc (&callbacks, nullptr, &reader);
        const auto status = yajl_parse (parser, (const unsigned char*) bytes.data(), bytes.size());
        const auto completed = status == yajl_status_ok ? yajl_complete_parse (parser) : status;
        yajl_free (parser);

        expect (completed == yajl_status_ok && reader.map.format == 1 && reader.map.controlsAreAList);
        return reader.map;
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
