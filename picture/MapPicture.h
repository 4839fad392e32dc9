#pragma once

#include "model/ControllerMap.h"
#include "model/SurfaceLayout.h"
#include "picture/Scene.h"

#include <array>

/** A printable picture of one map: the surface with every control's assignment, and around it
    the map's name, its mode and the model. The editor's Export Picture and `tesk render` both
    make it here, so one map gives the same picture from either. */
namespace MapPicture
{
    struct ControlText
    {
        juce::String text;      // what the control sends, as the editor's picture shows it
        bool changed = false;   // differs from the mode's factory map
    };

    struct Content
    {
        juce::String name;      // the map's name: its file's, or what it is when it has none
        int mode = 0;
        bool xs = false;        // the KelvoPro XS: the channel strips only, as the editor shows it
        std::array<ControlText, SurfaceLayout::lastControlId> controls;   // by control id - 1
    };

    /** What the picture of a map shows: its controls' texts as the editor's picture shows them. */
    Content describe (const CtMap& map, bool xs, const juce::String& name);

    /** What one control shows in the picture of a map, as describe() gives it. */
    ControlText describeControl (const CtMap& map, int id);

    /** The picture in points: a title band, the surface on its panel, and a line of notes. */
    Picture::Scene layOut (const Content& content);
}
