// A whole map as the loader takes it, then what the tool prints of it and the picture of it:
// show's JSON must parse and stay within the ranges its help states, show's table and diff's
// lines must hold no character that drives a terminal, one row per control, and the SVG (now
// and then the PNG too) must stay well-formed whatever the map's name holds.
//
// The first byte says what the rest is: with its top bit set, a map file as it stands, loaded as
// the tool loads it; otherwise a map tree made from the bytes and checked as the loader checks a
// file's tree, so that most inputs are maps the loader takes: the low two bits pick the mode,
// then come the name's length and characters, a byte per control (0 to 191: as the factory made
// it; above: a new type, channel and value from the next bytes, now and then out of range or not
// a number), the other side of the diff, and whether the picture is the XS's.
#include "tests/fuzz/FuzzMapChecks.h"

#include "cli/MapReport.h"
#include "core/KelvoProX.h"
#include "core/Messages.h"
#include "core/SavedMaps.h"
#include "picture/MapPicture.h"
#include "picture/PictureFile.h"
#include "simulator/SimulatedMidiPorts.h"

#include <juce_graphics/juce_graphics.h>

namespace
{
    using namespace tesk::cli;
    using fuzz::expect;

    juce::String numberText (fuzz::Input& in, int low, int high)
    {
        const auto choice = in.byte();
        if (choice < 224)
            return juce::String (low + (int) (in.byte() % (high - low + 1)));

        static const char* odd[] { "0", "17", "-1", "256", "4294967301", " 5 ", "x", "", "1e2", "+3", "00007" };
        return odd[choice % std::size (odd)];
    }

    /** The factory maps, made once: building one re-seeds the working tables. */
    const juce::ValueTree& factoryMap (int mode)
    {
        static const std::array<juce::ValueTree, CtMode::numMappedModes> maps {
            CtMap (CtMode (0)).getState(), CtMap (CtMode (1)).getState(), CtMap (CtMode (2)).getState(), CtMap (CtMode (3)).getState()
        };
        return maps[(size_t) mode];
    }

    /** A map made from the input's decisions. */
    juce::ValueTree madeMap (fuzz::Input& in, int mode)
    {
        auto map = factoryMap (mode).createCopy();

        map.setProperty (Tags::name, fuzz::textFrom (in, 47), nullptr);

        static const char* types[] { "note", "cc", "pitch", "", "sysex" };
        for (auto control : map.getChildWithName (Tags::controls))
        {
            if (in.byte() < 192)
                continue;

            control.setProperty (Tags::type, types[in.byte() % 5], nullptr);
            control.setProperty (Tags::chan, numberText (in, 1, 16), nullptr);
            control.setProperty (Tags::value, numberText (in, 0, 255), nullptr);
        }

        return map;
    }

    /** The whole of a loaded map's JSON, within the ranges the help states. */
    void checkJson (const juce::String& text)
    {
        static const juce::StringArray slugs { "mackie", "logic", "pro-tools", "user-defined" };
        static const juce::StringArray kinds { "button", "knob", "jog-wheel", "fader", "master-fader" };
        static const juce::StringArray types { "note", "cc", "pitch", "" };

        const auto parsed = fuzz::parsedJson (text);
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

    /** One core for the whole run, on a simulated surface; it never writes its settings. */
    struct Loader
    {
        Loader() : ports (config()), core (ports) { core.setSavesSettingsOnExit (false); }

        static tesk::SimulatedProduct::Config config()
        {
            tesk::SimulatedProduct::Config c;
            c.powerOnTransfer = Messages::powerOnTransfer;
            return c;
        }

        tesk::SimulatedMidiPorts ports;
        KelvoProX core;
    };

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
    static Loader loader;
    auto& kelvo = loader.core;

    fuzz::Input in (data, size);
    const auto first = in.byte();

    juce::ValueTree tree;
    if ((first & 0x80) != 0)
    {
        const auto loaded = kelvo.openMapData (data + 1, size - 1);
        kelvo.getUndoManager().clearUndoHistory();
        if (loaded.failed())
            return 0;
        tree = kelvo.getCurrentMap().getState();
    }
    else
    {
        tree = madeMap (in, first & 3);
        if (SavedMaps::checkMap (tree).failed())
            return 0;
    }

    const CtMap map (tree);
    const auto rows = MapReport::read (map);

    checkJson (MapReport::json (rows));

    const auto table = MapReport::table (rows);
    expect (table.size() == 2 + numControls && fuzz::keepsToItsRows (table));

    // The other side: the same map, or a mode's factory map.
    const auto otherMode = in.byte() % 5;
    static const std::array<MapReport::MapRows, CtMode::numMappedModes> factoryRows {
        MapReport::read (CtMap (factoryMap (0))), MapReport::read (CtMap (factoryMap (1))),
        MapReport::read (CtMap (factoryMap (2))), MapReport::read (CtMap (factoryMap (3)))
    };
    const auto& other = otherMode == 4 ? rows : factoryRows[otherMode];
    const auto lines = MapReport::diff (rows, other);
    expect (fuzz::keepsToItsRows (lines));
    expect (otherMode != 4 || lines.isEmpty());
    expect (lines.size() <= 2 + 2 * numControls);

    // The picture's title holds the map's name as the file gave it.
    const bool xs = (in.byte() & 1) != 0;
    const auto scene = MapPicture::layOut (MapPicture::describe (map, xs, map.getState().getProperty (Tags::name).toString()));
    fuzz::checkSvg (scene);

    if (drawsPngNow (data, size))
    {
        const auto png = Picture::toPng (scene, 1);

        // Drawing text fills the framework's glyph cache, which only its shutdown empties; that
        // must come before the cache's own leak counters, made while drawing, go at exit.
        static const int shutdownAtExit = std::atexit ([] { juce::DeletedAtShutdown::deleteAll(); });
        juce::ignoreUnused (shutdownAtExit);
        const auto image = juce::PNGImageFormat::loadFrom (png.getData(), png.getSize());
        expect (image.getWidth() == scene.width && image.getHeight() == scene.height);
    }

    return 0;
}
