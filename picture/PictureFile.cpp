/*
 * Renders a Scene of shapes into PNG bytes on a software image, so no display is needed, and
 * writes a picture file chosen by its extension. Shapes are drawn in scene order, so later ones
 * cover earlier ones. A rectangle's or ellipse's fill and stroke are drawn only when their alpha
 * byte is non-zero. writeFile checks the name and the folder first, then makes all the bytes and
 * hands them to WholeFile::replace in one call.
 */
#include "picture/PictureFile.h"

#include <juce_graphics/juce_graphics.h>

#include "platform/WholeFile.h"

namespace Picture
{
namespace
{
    juce::Colour colour (juce::uint32 argb) { return juce::Colour (argb); }

    juce::Justification justification (Shape::Align align)
    {
        switch (align)
        {
            case Shape::Align::left:  return juce::Justification::centredLeft;
            case Shape::Align::right: return juce::Justification::centredRight;
            case Shape::Align::centre: break;
        }
        // Centred text is also the fallback for any value outside the named ones.
        return juce::Justification::centred;
    }

    void draw (juce::Graphics& g, const Shape& shape)
    {
        const juce::Rectangle<float> box (shape.x, shape.y, shape.width, shape.height);
        // Only the top 8 bits are tested: 0 and any 0x00rrggbb colour count as absent.
        const bool filled = (shape.fill >> 24) != 0;
        const bool stroked = (shape.stroke >> 24) != 0;

        switch (shape.kind)
        {
            case Shape::Kind::rectangle:
                if (filled)  { g.setColour (colour (shape.fill));   g.fillRoundedRectangle (box, shape.corner); }
                if (stroked) { g.setColour (colour (shape.stroke)); g.drawRoundedRectangle (box, shape.corner, shape.strokeWidth); }
                break;

            case Shape::Kind::ellipse:
                if (filled)  { g.setColour (colour (shape.fill));   g.fillEllipse (box); }
                if (stroked) { g.setColour (colour (shape.stroke)); g.drawEllipse (box, shape.strokeWidth); }
                break;

            // A line's end is the box's far corner, so width and height work as offsets from its
            // start.
            case Shape::Kind::line:
                if (stroked)
                {
                    g.setColour (colour (shape.stroke));
                    juce::Path path;
                    path.startNewSubPath (shape.x, shape.y);
                    path.lineTo (shape.x + shape.width, shape.y + shape.height);
                    // Rounded joints and caps make the line ends round.
                    g.strokePath (path, juce::PathStrokeType (shape.strokeWidth, juce::PathStrokeType::curved,
                                                              juce::PathStrokeType::rounded));
                }
                break;

            case Shape::Kind::text:
                // Text is drawn in its fill colour, without the alpha test the other shapes make.
                g.setColour (colour (shape.fill));
                g.setFont (juce::Font (typefaceName, shape.fontSize, shape.bold ? juce::Font::bold : juce::Font::plain));
                // Positioned in points: the text keeps its place at any scale.
                g.drawFittedText (shape.text, box.getSmallestIntegerContainer(), justification (shape.align), 1, 0.7f);
                break;
        }
    }
}

juce::MemoryBlock toPng (const Scene& scene, int scale)
{
    // Scale is clamped to 1..maxScale: 0 gives 1, and anything above maxScale gives maxScale.
    scale = juce::jlimit (1, maxScale, scale);
    // Pixel size is the point size times the scale, e.g. a 900 by 500 scene at scale 2 gives 1800
    // by 1000; the image starts fully transparent.
    juce::Image image (juce::Image::ARGB, scene.width * scale, scene.height * scale, true, juce::SoftwareImageType());

    {
        // The Graphics lives only in this block, so drawing is done before the image is encoded.
        juce::Graphics g (image);
        // Shapes keep their coordinates in points; the transform multiplies them by the scale.
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        for (const auto& shape : scene.shapes)
            draw (g, shape);
    }

    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

bool isPictureFile (const juce::File& file)
{
    // The extension test ignores case, so .PNG and .Svg are accepted too.
    return file.hasFileExtension (".png") || file.hasFileExtension (".svg");
}

juce::Result writeFile (const Scene& scene, const juce::File& file, int scale)
{
    // A bad name is refused before any bytes are made or anything is touched on disk.
    if (! isPictureFile (file))
        return juce::Result::fail ("the picture's file name must end in .png or .svg");

    // The folder is not created; it must already exist.
    if (! file.getParentDirectory().isDirectory())
        return juce::Result::fail ("no such folder: " + file.getParentDirectory().getFullPathName());

    // .svg selects SVG; every other name that got this far ends in .png.
    const auto bytes = file.hasFileExtension (".svg") ? toSvgBytes (scene, scale) : toPng (scene, scale);
    const auto written = tesk::WholeFile::replace (file, bytes.getData(), bytes.getSize());

    // On failure, the file's full path is put in front of the write error.
    return written.wasOk() ? written : juce::Result::fail ("cannot write " + file.getFullPathName() + ": " + written.getErrorMessage());
}
}
