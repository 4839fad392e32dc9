/*
 * Copies a loaded map into plain rows and prints them three ways. read() takes the map's mode and
 * slug and builds each row through rowOf(), which finds the control's name with the Defa lookups.
 * table() walks the rows in the map's order. json() and diff() go through byId(), so they see
 * ascending ids and only the first row of an id that repeats. Only the terminal text passes
 * through terminalText; json() hands the fields to the JSON writer as they are.
 */
#include "cli/MapReport.h"

#include "cli/TerminalText.h"
#include "model/Arrays.h"
#include "model/Names.h"

#include <set>

namespace tesk::cli::MapReport
{

bool ControlRow::sameSettingAs (const ControlRow& other) const
{
    // The channel is compared as a number, so "01" and "1" count as the same setting. The name is
    // left out because it follows from the rest, and the id is left out because diff already
    // matches rows on it.
    return kind == other.kind && type == other.type && channel.getIntValue() == other.channel.getIntValue() && value == other.value;
}

juce::String ControlRow::text() const
{
    // Each field is escaped first and then padded to 5, 14, 7, 6 and 7 characters, so the width
    // counts the escapes. paddedRight only adds characters, so a longer field pushes the later
    // columns to the right.
    return juce::String (id).paddedRight (' ', 5) + terminalText (kind).paddedRight (' ', 14) + terminalText (type).paddedRight (' ', 7)
         + terminalText (channel).paddedRight (' ', 6) + juce::String (value).paddedRight (' ', 7) + terminalText (name);
}

juce::String ControlRow::header()
{
    // Uses the same widths as text(), so the heading sits over its columns.
    return juce::String ("id").paddedRight (' ', 5) + juce::String ("kind").paddedRight (' ', 14) + juce::String ("type").paddedRight (' ', 7)
         + juce::String ("chan").paddedRight (' ', 6) + juce::String ("value").paddedRight (' ', 7) + "name";
}

juce::String MapRows::modeText() const
{
    return terminalText (slug + " (" + CtMode::nameForType (mode) + ")");
}

std::map<int, const ControlRow*> MapRows::byId() const
{
    // emplace keeps the entry that is already there, so an id that repeats keeps its first row.
    // The pointers stay valid only while this MapRows lives and its controls are not resized.
    std::map<int, const ControlRow*> sorted;
    for (const auto& row : controls)
        sorted.emplace (row.id, &row);
    return sorted;
}

MapRows read (const CtMap& map)
{
    MapRows rows;
    rows.mode = map.getCtMode();
    rows.slug = CtMode::slugForType (rows.mode);

    // A map with no controls node gives an invalid tree that has no children, and the rows stay
    // empty.
    for (const auto& control : map.getState().getChildWithName (Tags::controls))
        rows.controls.push_back (rowOf (rows.mode, control));

    return rows;
}

ControlRow rowOf (int mode, const juce::ValueTree& control)
{
    ControlRow row;
    row.id = Defa::getCid (control);
    row.kind = control.getProperty (Tags::kind).toString();
    row.type = control.getProperty (Tags::type).toString();
    row.channel = control.getProperty (Tags::chan).toString();
    // A control without a value reads as 0.
    row.value = control.getProperty (Tags::value, 0);

    const int kind = CtKind (row.kind);
    const int code = Defa::getMstyForSel (CtType (row.type).getType());
    const int item = Defa::selForval2 (mode, kind, row.value);
    // A negative item from selForval2 leaves the name empty instead of asking getName3. trim()
    // drops the blanks around the name.
    row.name = item >= 0 ? Defa::getName3 (mode, kind, item, code).trim() : juce::String();
    return row;
}

juce::String json (const MapRows& rows)
{
    // Made once: each name made from text is looked up in the framework's pool of names.
    static const juce::Identifier formatKey ("format"), modeKey ("mode"), controlsKey ("controls"), slugKey ("slug"),
        nameKey ("name"), idKey ("id"), kindKey ("kind"), typeKey ("type"), channelKey ("channel"), valueKey ("value");

    // Each DynamicObject is owned by the var that wraps it, through its reference count.
    auto* mode = new juce::DynamicObject();
    mode->setProperty (slugKey, rows.slug);
    mode->setProperty (nameKey, CtMode::nameForType (rows.mode));

    juce::Array<juce::var> controls;
    controls.ensureStorageAllocated ((int) rows.controls.size());
    for (const auto& [id, row] : rows.byId())
    {
        auto* control = new juce::DynamicObject();
        control->setProperty (idKey, id);
        control->setProperty (kindKey, row->kind);
        control->setProperty (typeKey, row->type);
        // The channel goes out as a number, so text that is not a number becomes 0.
        control->setProperty (channelKey, row->channel.getIntValue());
        control->setProperty (valueKey, row->value);
        control->setProperty (nameKey, row->name);
        controls.add (juce::var (control));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty (formatKey, 1);
    root->setProperty (modeKey, juce::var (mode));
    root->setProperty (controlsKey, controls);
    return juce::JSON::toString (juce::var (root));
}

juce::StringArray table (const MapRows& rows)
{
    // Unlike json and diff, the table keeps the map's order and shows every row, repeats included.
    juce::StringArray lines { "mode: " + rows.modeText(), ControlRow::header() };
    for (const auto& row : rows.controls)
        lines.add (row.text());
    return lines;
}

juce::StringArray diff (const MapRows& a, const MapRows& b)
{
    juce::StringArray lines;

    if (a.mode != b.mode)
        lines.add ("modes differ: " + a.modeText() + " and " + b.modeText());

    const auto first = a.byId(), second = b.byId();
    std::set<int> ids;
    // The union of both sides' ids, so a control found in only one map is still listed.
    for (const auto* side : { &first, &second })
        for (const auto& entry : *side)
            ids.insert (entry.first);

    bool controlsDiffer = false;

    for (const auto id : ids)
    {
        const auto inFirst = first.find (id), inSecond = second.find (id);

        if (inFirst != first.end() && inSecond != second.end() && inFirst->second->sameSettingAs (*inSecond->second))
            continue;

        // The header goes in once, before the first differing control. When every control matches,
        // only a mode line can appear.
        if (! controlsDiffer)
            lines.add ("  " + ControlRow::header());
        controlsDiffer = true;

        // For example, an id found only in b gives just a "+" row. An id in both maps with
        // different settings gives a "-" row, then a "+" row.
        if (inFirst != first.end())
            lines.add ("- " + inFirst->second->text());
        if (inSecond != second.end())
            lines.add ("+ " + inSecond->second->text());
    }

    return lines;
}

}
