#include "core/SavedMaps.h"

#include "model/ControllerMap.h"
#include "platform/SafeXml.h"

#include <set>

namespace SavedMaps
{
namespace
{
    // Four maps of 116 elements and whatever a loaded file added: generous, not unbounded.
    constexpr tesk::SafeXml::Limits savedShape { 8, 4000, 64 };

    bool isInteger (const juce::var& value, int low, int high)
    {
        const auto text = value.toString().trim();
        const auto digits = text.startsWithChar ('-') ? text.substring (1) : text;

        if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789"))
            return false;

        return juce::isPositiveAndNotGreaterThan (text.getIntValue() - low, high - low);
    }

    juce::Result checkMap (const juce::ValueTree& map)
    {
        const auto slug = map.getProperty (Tags::mode).toString();
        const auto controls = map.getChildWithName (Tags::controls);
        std::set<int> ids;

        for (const auto& control : controls)
        {
            const auto id = control.getProperty (Tags::id);
            if (! control.hasType (Tags::control) || ! isInteger (id, 1, numControls) || ! ids.insert ((int) id).second)
                return juce::Result::fail ("the map of \"" + slug + "\" has a control with a wrong or repeated id");

            if (! isInteger (control.getProperty (Tags::chan), 1, 16) || ! isInteger (control.getProperty (Tags::value), 0, 255))
                return juce::Result::fail ("the map of \"" + slug + "\" has a control " + id.toString()
                                           + " whose channel or value is not a number in range");
        }

        if ((int) ids.size() != numControls)
            return juce::Result::fail ("the map of \"" + slug + "\" does not have all 114 controls");

        return juce::Result::ok();
    }
}

juce::Result read (const juce::String& text, juce::ValueTree& modes)
{
    juce::ValueTree tree;
    if (auto parsed = tesk::SafeXml::readTree (text.toRawUTF8(), text.getNumBytesAsUTF8(), savedShape, tree); parsed.failed())
        return juce::Result::fail ("the saved maps are not readable: " + parsed.getErrorMessage());

    if (! tree.hasType (Tags::modes))
        return juce::Result::fail ("the saved maps are not a \"modes\" tree");

    juce::ValueTree result (Tags::modes);

    for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
    {
        juce::ValueTree found;

        for (const auto& map : tree)
        {
            if (! map.hasType (Tags::map) || CtMap (map).getCtMode() != mode)
                continue;

            if (found.isValid())
                return juce::Result::fail ("the saved maps hold \"" + CtMode (mode).getSlug() + "\" twice");

            found = map;
        }

        if (! found.isValid())
            return juce::Result::fail ("the saved maps lack \"" + CtMode (mode).getSlug() + "\"");

        if (auto check = checkMap (found); check.failed())
            return check;

        // Moved out of the parsed tree, which is thrown away: no copy.
        tree.removeChild (found, nullptr);
        result.appendChild (found, nullptr);
    }

    // A current mode without a map of its own (a file of another mode was loaded) starts as MCP.
    const CtMode current (tree.getProperty ("current").toString());
    result.setProperty ("current", (int) current < CtMode::numMappedModes ? current.getSlug() : CtMode (0).getSlug(), nullptr);

    modes = result;
    return juce::Result::ok();
}
}
