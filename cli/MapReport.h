#pragma once

#include "model/ControllerMap.h"

#include <map>
#include <vector>

/** What the tool prints of a map: show's table and JSON, and diff's lines. The loader took
    only a whole map (one of the four offered modes, each control once, channels and values in
    range), and everything from the map reaches the terminal escaped. */
namespace tesk::cli::MapReport
{
    /** One control of a map as show prints it. */
    struct ControlRow
    {
        int id = 0;
        juce::String kind, type, channel;
        int value = 0;
        juce::String name;

        /** What the surface is sent for the control; the name follows from it and the mode. */
        bool sameSettingAs (const ControlRow& other) const;

        /** The row for a terminal: whatever a field holds, it stays in its row. */
        juce::String text() const;

        static juce::String header();
    };

    /** A map copied out of the core, so that the core may load another one. */
    struct MapRows
    {
        int mode = 0;
        juce::String slug;                  // the mode's own, whatever blanks the file put around it
        std::vector<ControlRow> controls;   // in the map's order

        juce::String modeText() const;

        /** The rows by id (the first of an id that repeats), pointing into `controls`. */
        std::map<int, const ControlRow*> byId() const;
    };

    MapRows read (const CtMap& map);

    /** One control of a map of the given mode, as read() copies it. */
    ControlRow rowOf (int mode, const juce::ValueTree& control);

    /** show --json: {"format": 1, "mode": {...}, "controls": [...]}, controls in ascending id. */
    juce::String json (const MapRows& rows);

    /** show's table: the mode, the header, a row per control in the map's order. */
    juce::StringArray table (const MapRows& rows);

    /** diff's lines: "modes differ: ..." when they do, then the header and a "-" and "+" row
        for each control that differs, in ascending id. Empty when the maps are equal. */
    juce::StringArray diff (const MapRows& a, const MapRows& b);
}
