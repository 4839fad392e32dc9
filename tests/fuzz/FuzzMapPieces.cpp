// The writers of show's JSON and table, diff's lines and the SVG on small pieces of arbitrary
// text: whatever a kind, a type, a channel, a name or a text box holds, the JSON parses, no
// line holds a character that drives a terminal, and the SVG is well-formed. The loader lets no
// such text into a map; here the writers' own escaping is what keeps the output whole.
//
// Two sets of rows (for diff's two sides), each a mode byte, a count byte, then per row four id
// bytes, the kind, type, channel and name, each a length and characters (240 and above:
// characters that drive a terminal or that XML must escape), and a value byte; then text boxes:
// a count byte, and per box an alignment, a text, x, y, width, font size, colour and boldness.
#include "tests/fuzz/FuzzMapChecks.h"

#include "cli/MapReport.h"

namespace
{
    using namespace tesk::cli;

    MapReport::MapRows rowsFrom (fuzz::Input& in)
    {
        MapReport::MapRows rows;
        rows.mode = in.byte() % CtMode::numMappedModes;
        rows.slug = CtMode::slugForType (rows.mode);

        for (int count = in.byte() % 8; count > 0; --count)
        {
            MapReport::ControlRow row;
            row.id = (int) (juce::uint32) (in.byte() | (in.byte() << 8) | (in.byte() << 16) | ((juce::uint32) in.byte() << 24));
            row.kind = fuzz::textFrom (in, 8);
            row.type = fuzz::textFrom (in, 8);
            row.channel = fuzz::textFrom (in, 4);
            row.name = fuzz::textFrom (in, 12);
            row.value = (int) (juce::int8) in.byte() * 1000;
            rows.controls.push_back (row);
        }

        return rows;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    fuzz::Input in (data, size);
    const auto rows = rowsFrom (in);
    const auto other = rowsFrom (in);

    fuzz::expect (fuzz::readShowJson (MapReport::json (rows)).controls.size() == rows.byId().size());

    const auto table = MapReport::table (rows);
    fuzz::expect (table.size() == 2 + (int) rows.controls.size() && fuzz::keepsToItsRows (table));
    fuzz::expect (fuzz::keepsToItsRows (MapReport::diff (rows, other)));

    Picture::Scene scene;
    scene.width = 200;
    scene.height = 100;
    for (int count = 1 + in.byte() % 4; count > 0; --count)
    {
        const auto align = (Picture::Shape::Align) (in.byte() % 3);
        const auto text = fuzz::textFrom (in, 24);
        const auto x = (float) in.byte(), y = (float) in.byte(), width = (float) (in.byte() % 64);
        const auto fontSize = 1.0f + (float) (in.byte() % 40);
        const auto colour = 0xff000000u | in.byte();
        scene.text (text, x, y, width, 10.0f, fontSize, colour, (in.byte() & 1) != 0, align);
    }
    fuzz::checkSvg (scene);

    return 0;
}
