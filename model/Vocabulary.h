#pragma once

// The vocabulary of maps: control modes, control kinds, message types, the tree's identifiers
// and the numbering of the physical controls. Tables and maps are built on it; it needs neither.

#include <juce_data_structures/juce_data_structures.h>

#include "model/Functors.h"

/** One of the control modes (DAW protocol flavours) a surface can run in. */
class CtMode
{
public:
    enum ID
    {
        mackie = 0,
        logic,
        proTools,
        userDefined,
        nuendo,
        samplitude,
        abletonLive,
        reaper,
        studioOne,
        reason,
        bitwig
    };

    static constexpr int numModes = 11;
    static constexpr int numMappedModes = 4;

    CtMode() = default;
    CtMode (const int& modeId) : id (modeId) {}
    CtMode (const ID& modeId) : id (modeId) {}
    CtMode (const CtMode&) = default;
    CtMode& operator= (const CtMode&) = default;

    /** Parses a slug (surrounding white space ignored); unknown text gives Nuendo (id 4). */
    explicit CtMode (const juce::String& slug);

    ID getType() const { return static_cast<ID> (id); }
    operator int() const { return id; }
    bool operator== (const int& other) const { return id == other; }

    int getProtocol() const { return id == proTools ? 2 : 1; }
    bool isMack() const { return getProtocol() == 1; }
    bool isHUI() const { return getProtocol() == 2; }

    /** The mode number sent in the start message of a map transfer. */
    juce::uint8 getIndex() const { return static_cast<juce::uint8> (id + 1); }

    const juce::String& getName() const { return nameForType (id); }
    const juce::String& getSlug() const { return slugForType (id); }

    static const juce::String& nameForType (int modeId);
    static const juce::String& slugForType (int modeId);

private:
    int id = 0;
};

/** The kind of a physical control. */
class CtKind
{
public:
    enum ID
    {
        button = 0,
        knob,
        jogWheel,
        fader,
        masterFader
    };

    CtKind() = default;
    CtKind (int kindId) : id (kindId) {}
    CtKind (const ID& kindId) : id (kindId) {}
    CtKind (const CtKind&) = default;
    CtKind& operator= (const CtKind&) = default;

    /** Exact slug match; anything else is a button. */
    explicit CtKind (const juce::String& slug);

    ID getType() const { return static_cast<ID> (id); }
    operator int() const { return id; }

    const juce::String& getSlug() const { return slugForType (id); }
    static const juce::String& slugForType (int kindId);

private:
    int id = button;
};

/** The message type stored in a map: note, control change or pitch bend. */
class CtType
{
public:
    enum ID
    {
        note = 0,
        cc,
        pitch
    };

    CtType (int typeId) : id (typeId) {}
    CtType (const ID& typeId) : id (typeId) {}

    /** Exact slug match; anything else is a note. */
    explicit CtType (const juce::String& slug);

    ID getType() const { return static_cast<ID> (id); }
    const juce::String& getSlug() const { return slugForType (id); }
    static const juce::String& slugForType (int typeId);

private:
    int id = note;
};

namespace Tags
{
    inline const juce::Identifier id { "id" };
    inline const juce::Identifier kind { "kind" };
    inline const juce::Identifier type { "type" };
    inline const juce::Identifier chan { "chan" };
    inline const juce::Identifier value { "value" };
    inline const juce::Identifier name { "name" };
    inline const juce::Identifier control { "control" };
    inline const juce::Identifier controls { "controls" };
    inline const juce::Identifier map { "map" };
    inline const juce::Identifier mode { "mode" };
    inline const juce::Identifier modes { "modes" };
}

bool controlIsPedal (int id);
bool controlIsButton (int id);
bool controlIsKnob (int id);
bool controlIsJog (int id);
bool controlIsFader (int id);
bool controlIsMasterFader (int id);

namespace Defa
{
    /** The CtKind id of a control id; a button for ids no kind claims. */
    int typeForId (int id);
    /** The same as typeForId ("kind for control id"). */
    int kindForCid (int id);

    /** Position of the control among the controls of its kind; -1 outside 1 to 114. */
    int indexForId (int id);

    /** "Get control id": a control node's "id" as an int. */
    int getCid (juce::ValueTree control);

    /** "Message type for selection": the code (9, 11, 14) of a CtType id 0 to 2. */
    int getMstyForSel (int typeId);

    /** "Message type string": the CtType slug of a code; "cc" for every code but 9 and 14. */
    juce::String getMstyStr (int code);
}
