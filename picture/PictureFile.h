#pragma once

#include "picture/Scene.h"

/** Writes a picture as a PNG or an SVG file. Drawing needs no display. */
namespace Picture
{
    /** The scene drawn at `scale` pixels per point, as PNG bytes. */
    juce::MemoryBlock toPng (const Scene& scene, int scale);

    /** Writes the scene to `file` as PNG or SVG by the file's extension (.png, .svg, any case),
        through a temporary file so a failed write leaves any old file as it was. */
    juce::Result writeFile (const Scene& scene, const juce::File& file, int scale);

    /** Whether a file name asks for a picture format this writer makes. */
    bool isPictureFile (const juce::File& file);
}
