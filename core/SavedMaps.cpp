/*
 * Checks saved controller maps and rebuilds the modes tree from the settings text. read parses the
 * text within fixed XML limits. For each mapped mode it picks the first map of that mode, runs
 * checkMap on it and moves it into a fresh modes tree. Each map it leaves out gets a problem line
 * in words for the user. checkMap checks shape, mode and total text size before walking the
 * controls through checkControlOnce, whose shared id set catches repeats.
 */
#include "core/SavedMaps.h"

#include "model/ControllerMap.h"
#include "platform/OutsideText.h"
#include "platform/SafeXml.h"

#include <set>

namespace SavedMaps
{
namespace
{
    // Deep and long enough for whatever earlier versions let into the settings (any number of
    // loaded files of other modes, each up to 10000 elements), so that the maps among them can
    // still be picked out: generous, not unbounded.
    constexpr tesk::SafeXml::Limits savedShape { 20, 120000, 64 };

    // A map's own text is about 15 kB; its name and any attributes carried along are bounded
    // so that four of them always fit in a settings file.
    constexpr int largestMapText = 256 * 1024;

    // Only used to word the error for a mode outside the mapped range.
    juce::String modeList()
    {
        juce::StringArray slugs;
        for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
            slugs.add (CtMode::slugForType (mode));
        return slugs.joinIntoString (", ");
    }

    // Counts characters, not bytes: the element type, every property name and value, and every
    // child recursively. Markup and whitespace are not counted.
    int textSizeOf (const juce::ValueTree& tree)
    {
        int size = tree.getType().toString().length();

        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            size += name.toString().length() + tree.getProperty (name).toString().length();
        }

        for (const auto& child : tree)
            size += textSizeOf (child);

        return size;
    }

    // The id is parsed first, so every later message can name the control. It enters ids only once
    // it parses, and a second insert of the same id fails; this is how checkMap finds a duplicate,
    // while checkControl's fresh set never sees one.
    juce::Result checkControlOnce (const juce::ValueTree& control, std::set<int>& ids)
    {
        if (! control.hasType (Tags::control))
            return juce::Result::fail ("its controls hold an element <" + control.getType().toString() + "> that is not a control");

        const auto idText = control.getProperty (Tags::id).toString();
        const auto id = tesk::OutsideText::wholeNumber (idText, 1, numControls);
        if (! id.has_value())
            return juce::Result::fail ("it has a control whose id " + idText.quoted() + " is not one of 1 to 114");

        const auto which = "control " + juce::String (*id);

        if (! ids.insert (*id).second)
            return juce::Result::fail ("it has " + which + " twice");

        if (control.getNumChildren() > 0)
            return juce::Result::fail (which + " holds elements, which no control does");

        // The expected kind comes from the id through Defa::typeForId, not from the control, and
        // the kind attribute must equal its slug exactly.
        const auto kind = CtKind::slugForType (Defa::typeForId (*id));
        if (const auto given = control.getProperty (Tags::kind).toString(); given != kind)
            return juce::Result::fail (which + " is a " + kind + (given.isEmpty() ? ", but has no kind" : ", not a " + given.quoted()));

        const auto type = control.getProperty (Tags::type).toString();
        // The attribute must exist even when empty. Empty stands for a program change, while a
        // missing attribute fails like an unknown type.
        if (! control.hasProperty (Tags::type) || ! juce::StringArray { "note", "cc", "pitch", "" }.contains (type))
            return juce::Result::fail (which + " has no message type of note, cc, pitch or program change");

        if (! tesk::OutsideText::wholeNumber (control.getProperty (Tags::chan).toString(), 1, 16).has_value())
            return juce::Result::fail (which + " has the channel " + control.getProperty (Tags::chan).toString().quoted()
                                       + ", not one of 1 to 16");

        if (! tesk::OutsideText::wholeNumber (control.getProperty (Tags::value).toString(), 0, 255).has_value())
            return juce::Result::fail (which + " has the value " + control.getProperty (Tags::value).toString().quoted()
                                       + ", not one of 0 to 255");

        return juce::Result::ok();
    }
}

juce::Result checkMap (const juce::ValueTree& map)
{
    if (! map.hasType (Tags::map))
        return juce::Result::fail ("its root element is <" + map.getType().toString() + ">, not <map>");

    const auto slug = map.getProperty (Tags::mode).toString();
    if ((int) CtMode (slug) >= CtMode::numMappedModes)
        return juce::Result::fail ("its mode " + slug.quoted() + " is not one of " + modeList());

    // Without exactly one controls child, the first foreign child is named. Failing that, no
    // children means no controls, and two controls elements mean more than one list.
    if (map.getNumChildren() != 1 || ! map.getChild (0).hasType (Tags::controls))
    {
        for (const auto& child : map)
            if (! child.hasType (Tags::controls))
                return juce::Result::fail ("it holds an element <" + child.getType().toString() + "> that a map does not have");

        return juce::Result::fail (map.getNumChildren() == 0 ? "it has no controls" : "it has more than one list of controls");
    }

    if (textSizeOf (map) > largestMapText)
        return juce::Result::fail ("its texts are longer than 256 kB, far longer than any map's");

    std::set<int> ids;
    for (const auto& control : map.getChild (0))
        if (auto checked = checkControlOnce (control, ids); checked.failed())
            return checked;

    // Every id lies in 1 to numControls and none repeats, so the set's size tells how many are
    // present. With 113 distinct controls, the message reads "it has 113 of the 114 controls".
    if ((int) ids.size() != numControls)
        return juce::Result::fail ("it has " + juce::String ((int) ids.size()) + " of the 114 controls");

    return juce::Result::ok();
}

juce::Result checkControl (const juce::ValueTree& control)
{
    std::set<int> ids;
    return checkControlOnce (control, ids);
}

Restored read (const juce::String& text)
{
    Restored restored;
    juce::ValueTree tree;

    if (auto parsed = tesk::SafeXml::readTree (text.toRawUTF8(), text.getNumBytesAsUTF8(), savedShape, tree); parsed.failed())
    {
        restored.problems.add ("the saved maps are not readable: " + parsed.getErrorMessage());
        return restored;
    }

    if (! tree.hasType (Tags::modes))
    {
        restored.problems.add ("the saved maps are not a \"modes\" tree");
        return restored;
    }

    restored.modes = juce::ValueTree (Tags::modes);

    // The whole parsed tree is searched once per mode, so restored maps come out in mode order
    // whatever order the file held them in.
    for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
    {
        const auto name = "the saved map of \"" + CtMode::nameForType (mode) + "\"";
        juce::ValueTree found;
        int seen = 0;

        for (const auto& map : tree)
        {
            if (! map.hasType (Tags::map) || (int) CtMap (map).getCtMode() != mode)
                continue;

            // Only the first map of a mode is checked. Later ones are reported and skipped even
            // when the first failed, so a failed map is never replaced by a second.
            if (++seen > 1)
            {
                restored.problems.add ("a second saved map of \"" + CtMode::nameForType (mode) + "\" was left out");
                continue;
            }

            if (const auto checked = checkMap (map); checked.failed())
                restored.problems.add (name + " was left out: " + checked.getErrorMessage());
            else
                found = map;
        }

        // Moved out of the parsed tree, which is thrown away: no copy.
        if (found.isValid())
        {
            tree.removeChild (found, nullptr);
            restored.modes.appendChild (found, nullptr);
        }
        else if (seen == 0)
        {
            // A map that was present but failed already has its own line, so this one is only for
            // a mode with no map at all.
            restored.problems.add ("there is no saved map of \"" + CtMode::nameForType (mode) + "\"");
        }
    }

    // A current mode without a map of its own (a file of another mode was loaded) starts as MCP.
    const CtMode current (tree.getProperty ("current").toString());
    // Any slug whose CtMode is not below numMappedModes falls back to CtMode (0)'s slug.
    restored.modes.setProperty ("current", (int) current < CtMode::numMappedModes ? current.getSlug() : CtMode (0).getSlug(), nullptr);

    return restored;
}
}
