/*
 * Maps the integer ids stored in map trees to and from their display names and slugs, and
 * classifies control ids 1 to 114 by kind and position. Lookups by id check against their list and
 * return a reference to a static empty String outside it. Parses from a slug fall back to a
 * default instead of failing. The helpers at the end convert between CtType ids, numeric codes and
 * slugs.
 */
#include "model/Vocabulary.h"

#include <algorithm>
#include <iterator>

//==============================================================================
const juce::String& CtMode::nameForType (int modeId)
{
    // The order must match CtMode::ID, because the id indexes straight into this list.
    static const juce::StringArray names { "MCP", "Logic", "HUI", "User Defined (MCP)", "Nuendo", "Samplitude",
                                           "Ableton Live", "Reaper", "Studio One", "Reason", "Bitwig" };
    // Returned by reference for out-of-range ids, so it is static and outlives every caller.
    static const juce::String none;
    return juce::isPositiveAndBelow (modeId, names.size()) ? names.getReference (modeId) : none;
}

const juce::String& CtMode::slugForType (int modeId)
{
    static const juce::StringArray slugs { "mackie", "logic", "pro-tools", "user-defined", "nuendo", "samplitude",
                                           "ableton-live", "reaper", "studio-one", "reason", "bitwig" };
    static const juce::String none;
    return juce::isPositiveAndBelow (modeId, slugs.size()) ? slugs.getReference (modeId) : none;
}

CtMode::CtMode (const juce::String& slug)
{
    struct Entry { const char* slug; ID id; };

    // The order in which slugs are tried; unknown text falls back to Nuendo.
    static constexpr Entry order[] = { { "nuendo", nuendo },         { "mackie", mackie },
                                       { "logic", logic },           { "samplitude", samplitude },
                                       { "ableton-live", abletonLive }, { "pro-tools", proTools },
                                       { "reaper", reaper },         { "studio-one", studioOne },
                                       { "reason", reason },         { "bitwig", bitwig },
                                       { "user-defined", userDefined } };

    // Only surrounding white space is ignored. Matching is exact and case-sensitive, so " logic "
    // gives Logic but "Logic" gives Nuendo.
    const auto trimmed = slug.trim();
    id = nuendo;

    for (const auto& entry : order)
    {
        if (trimmed == entry.slug)
        {
            id = entry.id;
            break;
        }
    }
}

//==============================================================================
const juce::String& CtKind::slugForType (int kindId)
{
    static const juce::StringArray slugs { "button", "knob", "jog-wheel", "fader", "master-fader" };
    static const juce::String none;
    return juce::isPositiveAndBelow (kindId, slugs.size()) ? slugs.getReference (kindId) : none;
}

CtKind::CtKind (const juce::String& slug)
{
    // Unlike the CtMode parse, the slug is not trimmed and the list is rebuilt on every call. An
    // unknown slug such as "Knob" gives index -1 and so a button.
    const int index = juce::StringArray { "button", "knob", "jog-wheel", "fader", "master-fader" }.indexOf (slug);
    id = index < 0 ? button : index;
}

//==============================================================================
const juce::String& CtType::slugForType (int typeId)
{
    static const juce::StringArray slugs { "note", "cc", "pitch" };
    static const juce::String none;
    return juce::isPositiveAndBelow (typeId, slugs.size()) ? slugs.getReference (typeId) : none;
}

CtType::CtType (const juce::String& slug)
{
    // Read for every control whenever a map's messages are worked out: no list is built per call.
    static constexpr const char* slugs[] { "note", "cc", "pitch" };
    const auto found = std::find_if (std::begin (slugs), std::end (slugs), [&] (const char* s) { return slug == s; });
    // The pointer distance is the position in slugs, which matches CtType::ID: "pitch" gives 2.
    id = found == std::end (slugs) ? note : (int) (found - std::begin (slugs));
}

//==============================================================================
bool controlIsPedal (int id) { return inRange (id, 113, 114); }
// Pedals 113 and 114 count as buttons too, so typeForId gives them CtKind::button and indexForId
// passes them to cid2aid.
bool controlIsButton (int id) { return controlIsPedal (id) || inRange (id, 1, 94); }
bool controlIsKnob (int id) { return inRange (id, 95, 102); }
bool controlIsJog (int id) { return id == 103; }
bool controlIsFader (int id) { return inRange (id, 104, 111); }
bool controlIsMasterFader (int id) { return id == 112; }

int Defa::typeForId (int id)
{
    if (controlIsButton (id))      return CtKind::button;
    if (controlIsKnob (id))        return CtKind::knob;
    if (controlIsJog (id))         return CtKind::jogWheel;
    if (controlIsFader (id))       return CtKind::fader;
    if (controlIsMasterFader (id)) return CtKind::masterFader;
    // Also reached for ids outside 1 to 114, which are reported as buttons even though indexForId
    // gives them -1.
    return CtKind::button;
}

int Defa::kindForCid (int id) { return typeForId (id); }

int Defa::indexForId (int id)
{
    if (controlIsButton (id))      return cid2aid (id);
    // Knob id 97, for example, is index 2.
    if (controlIsKnob (id))        return id - 95;
    if (controlIsJog (id))         return 0;
    if (controlIsFader (id))       return id - 104;
    if (controlIsMasterFader (id)) return 0;
    return -1;
}

int Defa::getCid (juce::ValueTree control) { return static_cast<int> (control.getProperty (Tags::id)); }

// The inverse of getMstyStr for ids 0 to 2: 1 gives 11 and "cc", 2 gives 14 and "pitch", and any
// other id gives 9, which reads back as "note".
int Defa::getMstyForSel (int typeId)
{
    switch (typeId)
    {
        case 1:  return 11;
        case 2:  return 14;
        default: return 9;
    }
}

juce::String Defa::getMstyStr (int code)
{
    // Every code except 9 and 14 reads as "cc", unknown codes included.
    switch (code)
    {
        case 9:  return "note";
        case 14: return "pitch";
        default: return "cc";
    }
}
