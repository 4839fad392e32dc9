// A map as the loader takes it, then what the tool prints of it and the picture of it: show's
// JSON must parse and stay within the ranges its help states, show's table and diff's lines must
// hold no character that drives a terminal, one row per control, and the SVG (and now and then
// the PNG) must stay well-formed whatever the map's name holds.
//
// The first byte says what the rest is: with its top bit set, a map file as it stands; otherwise
// a map made from the bytes, so that most inputs are maps the loader takes: the low two bits pick
// the mode, then come the name's length and characters, a byte per control (0 to 191: as the
// factory made it; above: a new type, channel and value from the next bytes, now and then out of
// range or not a number), the other side of the diff, and whether the picture is the XS's.
#include "tests/fuzz/FuzzCore.h"
#include "tests/fuzz/FuzzInput.h"

#include "cli/MapReport.h"
#include "cli/TerminalText.h"
#include "picture/MapPicture.h"
#include "picture/PictureFile.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

namespace
{
    using namespace tesk::cli;

    void expect (bool condition)
    {
        if (! condition)
            std::abort();
    }

    /** A character for a map's name: mostly plain, sometimes one that drives a terminal. */
    juce::juce_wchar nameCharacter (uint8_t byte)
    {
        static const juce::juce_wchar special[] { '\t', '\n', '\r', 0x1B, 0x7F, 0x85, 0x9B, 0x202E, 0x2066, 0x200F, '<', '&', '"', 0xFFFD, 0x1F3B9 };
        return byte >= 240 ? special[(byte - 240) % std::size (special)] : (juce::juce_wchar) (byte < 32 ? byte + 32 : byte);
    }

    juce::String numberText (fuzz::Input& in, int low, int high)
    {
        const auto choice = in.byte();
        if (choice < 224)
            return juce::String (low + (int) (in.byte() % (high - low + 1)));

        static const char* odd[] { "0", "17", "-1", "256", "4294967301", " 5 ", "x", "", "1e2", "+3", "00007" };
        return odd[choice % std::size (odd)];
    }

    /** A map made from the input's decisions, as a map file's text. */
    juce::String madeMap (fuzz::Input& in, int mode)
    {
        auto map = CtMap (CtMode (mode)).getState();

        juce::String name;
        for (int length = in.byte() % 48; length > 0; --length)
            name << juce::String::charToString (nameCharacter (in.byte()));
        map.setProperty (Tags::name, name, nullptr);

        static const char* types[] { "note", "cc", "pitch", "", "sysex" };
        for (auto control : map.getChildWithName (Tags::controls))
        {
            if (in.byte() < 192)
                continue;

            control.setProperty (Tags::type, types[in.byte() % 5], nullptr);
            control.setProperty (Tags::chan, numberText (in, 1, 16), nullptr);
            control.setProperty (Tags::value, numberText (in, 0, 255), nullptr);
        }

        return map.createXml()->toString();
    }

    bool keepsToItsRows (const juce::StringArray& lines)
    {
        for (const auto& line : lines)
            if (drivesTheTerminal (line))
                return false;
        return true;
    }

    void checkJson (const juce::String& text)
    {
        static const juce::StringArray slugs { "mackie", "logic", "pro-tools", "user-defined" };
        static const juce::StringArray kinds { "button", "knob", "jog-wheel", "fader", "master-fader" };
        static const juce::StringArray types { "note", "cc", "pitch", "" };

        juce::var parsed;
        expect (juce::JSON::parse (text, parsed).wasOk());
        expect ((int) parsed["format"] == 1);
        expect (slugs.contains (parsed["mode"]["slug"].toString()));

        const auto* controls = parsed["controls"].getArray();
        expect (controls != nullptr && controls->size() == numControls);

        for (int i = 0; i < numControls; ++i)
        {
            const auto& control = controls->getReference (i);
            expect ((int) control["id"] == i + 1);
            expect (kinds.contains (control["kind"].toString()) && types.contains (control["type"].toString()));
            expect (juce::isPositiveAndNotGreaterThan ((int) control["channel"] - 1, 15));
            expect (juce::isPositiveAndNotGreaterThan ((int) control["value"], 255));
            expect (control["name"].isString());
        }
    }

    /** Now and then: drawing a PNG takes far longer than everything else here. */
    bool drawsPngNow (const uint8_t* data, size_t size)
    {
        uint32_t hash = 2166136261u;
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ data[i]) * 16777619u;
        return hash % 512 == 0;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static fuzz::Core core;
    auto& kelvo = *core.instance;

    fuzz::Input in (data, size);
    const auto first = in.byte();
    const bool made = (first & 0x80) == 0;

    juce::String text;
    if (made)
        text = madeMap (in, first & 3);

    const auto loaded = made ? kelvo.openMapData (text.toRawUTF8(), text.getNumBytesAsUTF8())
                             : kelvo.openMapData (data + 1, size - 1);
    if (loaded.failed())
        return 0;

    const auto map = kelvo.getCurrentMap();
    const auto rows = MapReport::read (map);

    checkJson (MapReport::json (rows));

    const auto table = MapReport::table (rows);
    expect (table.size() == 2 + numControls && keepsToItsRows (table));

    // The other side: the same map, or a mode's factory map.
    const auto otherMode = in.byte() % 5;
    const auto other = otherMode == 4 ? rows : MapReport::read (CtMap (CtMode ((int) otherMode)));
    const auto lines = MapReport::diff (rows, other);
    expect (keepsToItsRows (lines));
    expect (otherMode != 4 || lines.isEmpty());
    expect (lines.size() <= 2 + 2 * numControls);

    // The picture's title holds the map's name as the file gave it.
    const bool xs = (in.byte() & 1) != 0;
    const auto scene = MapPicture::layOut (MapPicture::describe (map, xs, map.getState().getProperty (Tags::name).toString()));
    expect (juce::XmlDocument::parse (Picture::toSvg (scene, 1)) != nullptr);

    if (drawsPngNow (data, size))
    {
        const auto png = Picture::toPng (scene, 1);
        const auto image = juce::PNGImageFormat::loadFrom (png.getData(), png.getSize());
        expect (image.getWidth() == scene.width && image.getHeight() == scene.height);
    }

    return 0;
}
