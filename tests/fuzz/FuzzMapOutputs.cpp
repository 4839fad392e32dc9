// A map the loader takes, then what the tool prints of it and the picture of it: show's JSON
// must parse and stay within the ranges its help states, show's table and diff's lines must hold
// no character that drives a terminal, and the SVG must stay well-formed whatever the map's name
// holds.
//
// Each input names one mode's factory map and edits a few of its controls; the edited controls
// must pass the loader's check. The maps are made once and put back after every input, and only
// the edited controls differ from the factory's, so every input writes and checks the rows and
// the picture texts (the name, the edited controls') of those. One input in 512 takes the long
// way: the loader's check of the whole map must agree, the whole map's JSON, table and diff are
// written and checked, the picture of the whole map must be the one made control by control and
// its SVG well-formed, and the input's texts are drawn as a PNG. (Reading map files is the
// map_file target's.)
//
// Bytes: the mode (low two bits) and whether the picture is the XS's, the name's length and
// characters, the number of edits, each a control, a message type, a channel and a value (now
// and then out of range or not a number), then the other side of the diff.
#include "tests/fuzz/FuzzMapChecks.h"

#include "cli/MapReport.h"
#include "core/SavedMaps.h"
#include "picture/MapPicture.h"
#include "picture/PictureFile.h"

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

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

    /** A mode's factory map, kept for the whole run, with what the tool and the picture make of it. */
    struct FactoryMap
    {
        explicit FactoryMap (int mode)
            : tree (CtMap (CtMode (mode)).getState()),
              rows (MapReport::read (CtMap (tree))),
              rowsById (rows.byId()),
              content (MapPicture::describe (CtMap (tree), false, {}))
        {
        }

        juce::ValueTree tree;
        MapReport::MapRows rows;
        std::map<int, const MapReport::ControlRow*> rowsById;   // into rows
        MapPicture::Content content;

        JUCE_DECLARE_NON_COPYABLE (FactoryMap)   // a copy's rowsById would point into the original
    };

    std::array<FactoryMap, CtMode::numMappedModes>& factoryMaps()
    {
        static std::array<FactoryMap, CtMode::numMappedModes> maps { FactoryMap (0), FactoryMap (1), FactoryMap (2), FactoryMap (3) };
        return maps;
    }

    /** Puts a factory map back as it was, whichever way an input ends: the name, and the three
        properties an edit sets (a factory control has all three). */
    struct Restorer
    {
        explicit Restorer (juce::ValueTree m) : map (m), name (m.getProperty (Tags::name)) {}

        ~Restorer()
        {
            // Last edited first, as a control may have been edited twice.
            for (auto e = edited.rbegin(); e != edited.rend(); ++e)
            {
                e->control.setProperty (Tags::type, e->type, nullptr);
                e->control.setProperty (Tags::chan, e->chan, nullptr);
                e->control.setProperty (Tags::value, e->value, nullptr);
            }
            map.setProperty (Tags::name, name, nullptr);
        }

        void keep (const juce::ValueTree& control)
        {
            edited.push_back ({ control, control[Tags::type], control[Tags::chan], control[Tags::value] });
        }

        struct Edit
        {
            juce::ValueTree control;
            juce::var type, chan, value;   // before the edit
        };

        juce::ValueTree map;
        juce::var name;
        std::vector<Edit> edited;
    };

    bool oneOf (const std::string& text, std::initializer_list<const char*> texts)
    {
        for (const auto* t : texts)
            if (text == t)
                return true;
        return false;
    }

    /** A loaded map's JSON, `count` controls in ascending id, within the ranges the help states. */
    void checkJson (const juce::String& text, int count)
    {
        const auto shown = fuzz::readShowJson (text);
        expect (oneOf (shown.slug, { "mackie", "logic", "pro-tools", "user-defined" }));
        expect ((int) shown.controls.size() == count);

        int previous = 0;
        for (const auto& control : shown.controls)
        {
            expect (control.id > previous && control.id <= numControls);
            previous = control.id;
            expect (oneOf (control.kind, { "button", "knob", "jog-wheel", "fader", "master-fader" }));
            expect (oneOf (control.type, { "note", "cc", "pitch", "" }));
            expect (juce::isPositiveAndNotGreaterThan (control.channel - 1, 15));
            expect (juce::isPositiveAndNotGreaterThan (control.value, 255));
            expect (control.nameIsText);
        }
    }

    /** show, diff against `other`, for these rows: the checks that hold for any part of a map. */
    void checkReport (const MapReport::MapRows& rows, const MapReport::MapRows& other)
    {
        checkJson (MapReport::json (rows), (int) rows.controls.size());

        const auto table = MapReport::table (rows);
        expect (table.size() == 2 + (int) rows.controls.size() && fuzz::keepsToItsRows (table));

        const auto lines = MapReport::diff (rows, other);
        expect (fuzz::keepsToItsRows (lines));
        expect (lines.size() <= 2 + 2 * (int) rows.controls.size());
        expect (&rows != &other || lines.isEmpty());
    }

    bool sameContent (const MapPicture::Content& a, const MapPicture::Content& b)
    {
        for (size_t i = 0; i < a.controls.size(); ++i)
            if (a.controls[i].text != b.controls[i].text || a.controls[i].changed != b.controls[i].changed)
                return false;
        return a.name == b.name && a.mode == b.mode && a.xs == b.xs;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& maps = factoryMaps();

    fuzz::Input in (data, size);
    const auto first = in.byte();
    const int mode = first & 3;
    const bool xs = (first & 4) != 0;
    auto& factory = maps[(size_t) mode];

    Restorer restorer (factory.tree);
    const auto name = fuzz::textFrom (in, 47);
    factory.tree.setProperty (Tags::name, name, nullptr);

    static const char* types[] { "note", "cc", "pitch", "", "sysex" };
    const auto controls = factory.tree.getChildWithName (Tags::controls);
    std::map<int, juce::ValueTree> editedControls;   // by id

    for (int edits = in.byte() % 8; edits > 0; --edits)
    {
        auto control = controls.getChild (in.byte() % controls.getNumChildren());
        restorer.keep (control);
        editedControls[Defa::getCid (control)] = control;

        control.setProperty (Tags::type, types[in.byte() % 5], nullptr);
        control.setProperty (Tags::chan, numberText (in, 1, 16), nullptr);
        control.setProperty (Tags::value, numberText (in, 0, 255), nullptr);
    }

    // Only the edited controls can make the map one the loader refuses; the long way checks that
    // the whole map's check agrees.
    for (const auto& entry : editedControls)
        if (SavedMaps::checkControl (entry.second).failed())
            return 0;

    const CtMap map (factory.tree);

    // The edited controls' rows, and the other side of the diff: the same controls of a mode's
    // factory map, or of the map itself.
    MapReport::MapRows edited { mode, factory.rows.slug, {} };
    for (const auto& [id, control] : editedControls)
        edited.controls.push_back (MapReport::rowOf (mode, control));

    const auto otherMode = in.byte() % 5;
    const auto* other = otherMode == 4 ? nullptr : &maps[otherMode];
    MapReport::MapRows otherEdited;
    if (other != nullptr)
    {
        otherEdited = { other->rows.mode, other->rows.slug, {} };
        for (const auto& entry : editedControls)
            otherEdited.controls.push_back (*other->rowsById.at (entry.first));
    }
    checkReport (edited, other != nullptr ? otherEdited : edited);

    // The picture's texts that the input made: its title holds the name as the map gave it, and
    // each edited control its own text, in an SVG of their own.
    std::vector<std::pair<int, MapPicture::ControlText>> editedTexts;
    Picture::Scene texts;
    texts.width = 400;
    texts.height = 20 * (1 + (int) editedControls.size());
    texts.text (name, 0, 0, 400, 20, 22.0f, 0xff000000, true);
    for (const auto& [id, control] : editedControls)
    {
        const auto text = editedTexts.emplace_back (id, MapPicture::describeControl (map, id)).second;
        texts.text (text.text, 0, 20.0f * (float) texts.shapes.size(), 60, 20, 9.0f, text.changed ? 0xffcc0000 : 0xff000000);
    }
    fuzz::checkSvg (texts);

    if (! fuzz::takesTheLongWay (data, size, 512))
        return 0;

    // The long way: the whole map as the loader checks it and the tool prints it, and its whole
    // picture.
    expect (SavedMaps::checkMap (factory.tree).wasOk());
    const auto rows = MapReport::read (map);
    expect ((int) rows.controls.size() == numControls);
    checkReport (rows, other != nullptr ? other->rows : rows);
    auto content = factory.content;
    content.name = name;
    content.xs = xs;
    for (const auto& [id, text] : editedTexts)
        content.controls[(size_t) (id - 1)] = text;
    expect (sameContent (MapPicture::describe (map, xs, name), content));
    fuzz::checkSvg (MapPicture::layOut (content));

    // The input's texts drawn: the whole picture would take seconds under the sanitizers, and its
    // other shapes are the same on every input.
    const auto png = Picture::toPng (texts, 1);

    // Drawing text fills the framework's glyph cache, which only its shutdown empties; that must
    // come before the cache's own leak counters, made while drawing, go at exit.
    static const int shutdownAtExit = std::atexit ([] { juce::DeletedAtShutdown::deleteAll(); });
    juce::ignoreUnused (shutdownAtExit);
    const auto image = juce::PNGImageFormat::loadFrom (png.getData(), png.getSize());
    expect (image.getWidth() == texts.width && image.getHeight() == texts.height);

    return 0;
}
