// The printable picture of a map: every control's assignment at its own place on the page, for
// both models and every mode; SVG text that any name can travel in; PNG at its scale.
#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include "model/SurfaceLayout.h"
#include "picture/MapPicture.h"
#include "picture/PictureFile.h"
#include "tests/support/TestCore.h"
#include "tests/support/TestFolders.h"

namespace
{
using Picture::Shape;

/** The page area a control's texts may use: its button, and the label that shows its assignment. */
bool holds (const Shape& text, int controlId)
{
    const auto section = SurfaceLayout::sectionBounds (SurfaceLayout::sectionOf (controlId));
    const int titleBand = 72;

    for (auto box : { SurfaceLayout::controlBounds (controlId), SurfaceLayout::assignmentLabelBounds (controlId) })
    {
        if (box.isEmpty())
            continue;

        // The fader's band reaches 3 points past its sides.
        const float left = (float) (box.x + section.x - 3), top = (float) (box.y + section.y + titleBand);
        const float cx = text.x + text.width / 2, cy = text.y + text.height / 2;
        if (cx >= left && cx <= left + (float) box.width + 6 && cy >= top && cy <= top + (float) box.height)
            return true;
    }
    return false;
}

// What controls of each factory map say, by mode: notes and short messages in MCP and User
// Defined (MCP), functions for Logic's notes and in HUI, where the pedals say nothing.
// clang-format off
const std::vector<std::pair<int, const char*>> expectedTexts[] {
    { { 1, "C(-1)" }, { 41, "E(3)" }, { 87, "A#(6)" }, { 95, "CC16" }, { 103, "CC60" }, { 104, "PB.1" },
      { 112, "PB.9" }, { 113, "F#(7)" }, { 114, "G(7)" } },
    { { 1, "REC.1" }, { 41, "Name/ Value" }, { 55, "Track" }, { 87, "Play" }, { 95, "CC16" }, { 104, "PB.1" },
      { 113, "User A" } },
    { { 1, "REC.1" }, { 89, "Scrub?" }, { 95, "Pan.1" }, { 103, "Tape Tspt?" }, { 104, "Vol.1" },
      { 112, "Vol.M" }, { 113, "" }, { 114, "" } },
    { { 1, "C(-1)" }, { 41, "E(3)" }, { 87, "A#(6)" }, { 95, "CC16" }, { 104, "PB.1" }, { 112, "PB.9" } },
};
// clang-format on

class MapPictureTest : public ::testing::Test
{
protected:
    tesk::test::TestCore testCore;
};

TEST_F (MapPictureTest, EveryControlOfTheModelShowsItsAssignmentAtItsPlace)
{
    auto& core = testCore.core;

    for (int mode = 0; mode < CtMode::numMappedModes; ++mode)
    {
        for (const bool xs : { false, true })
        {
            SCOPED_TRACE (CtMode::nameForType (mode) + (xs ? " XS" : " X"));
            core.setControlMode (mode);
            const auto map = core.getCurrentMap();
            const auto content = MapPicture::describe (map, xs, "studio");
            const auto scene = MapPicture::layOut (content);

            EXPECT_EQ (scene.width, xs ? 760 : 1010);
            EXPECT_EQ (scene.height, 696);

            // What some controls say in this mode, written out.
            for (const auto& [id, text] : expectedTexts[mode])
                EXPECT_EQ (content.controls[(size_t) id - 1].text, juce::String (text)) << "control " << id;

            for (int id = 1; id <= 114; ++id)
            {
                const bool shown = ! (xs && SurfaceLayout::sectionOf (id) == SurfaceLayout::Section::control);
                const auto& want = content.controls[(size_t) id - 1].text;

                if (want.isEmpty())
                    continue;

                const bool found = std::any_of (scene.shapes.begin(), scene.shapes.end(), [&] (const Shape& s)
                                                { return s.kind == Shape::Kind::text && s.text == want && holds (s, id); });
                EXPECT_EQ (found, shown) << "control " << id << " (" << want << ")";
            }

            // On the XS's panel nothing lies to the right of the strips (the panel itself aside).
            if (xs)
            {
                for (const auto& shape : scene.shapes)
                {
                    const bool onPanel = shape.y > 84 && shape.y < 654;
                    if (onPanel)
                    {
                        EXPECT_LE (shape.x + shape.width, 560.0f) << shape.text << " at " << shape.x;
                    }
                }
            }
        }
    }
}

TEST (PictureSvg, AnyTextTravelsAsWellFormedXml)
{
    Picture::Scene scene;
    scene.width = 100;
    scene.height = 50;
    const auto hostile = juce::String::fromUTF8 ("<a & \"b\"> 'c' \x01\x1b\xef\xbf\xbe end");
    scene.text (hostile, 0, 0, 100, 20, 10, 0xff000000);
    scene.rectangle (1, 1, 10, 10, 2, 0x80ff0000, 0);

    const auto svg = Picture::toSvg (scene, 2);
    const auto xml = juce::XmlDocument::parse (svg);
    ASSERT_NE (xml, nullptr) << svg;
    EXPECT_EQ (xml->getStringAttribute ("width"), "200");
    EXPECT_EQ (xml->getStringAttribute ("viewBox"), "0 0 100 50");

    const auto* text = xml->getChildByName ("g")->getChildByName ("text");
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getAllSubText(), "<a & \"b\"> 'c'  end");

    const auto* rect = xml->getChildByName ("g")->getChildByName ("rect");
    EXPECT_EQ (rect->getStringAttribute ("fill-opacity"), "0.5");
    EXPECT_EQ (rect->getStringAttribute ("stroke"), "none");
}

TEST (PicturePng, IsDrawnAtItsScaleAndWrittenWhole)
{
    Picture::Scene scene;
    scene.width = 20;
    scene.height = 10;
    scene.rectangle (0, 0, 20, 10, 0, 0xffffffff, 0);
    scene.rectangle (10, 2, 6, 6, 0, 0xff000000, 0);

    const auto png = Picture::toPng (scene, 3);
    const auto image = juce::PNGImageFormat().loadFrom (png.getData(), png.getSize());
    ASSERT_EQ (image.getWidth(), 60);
    ASSERT_EQ (image.getHeight(), 30);
    EXPECT_EQ (image.getPixelAt (39, 15).getBrightness(), 0.0f);
    EXPECT_EQ (image.getPixelAt (15, 15).getBrightness(), 1.0f);

    const auto folder = tesk::test::freshFolder ("picture");
    const auto old = folder.getChildFile ("map.png");
    ASSERT_TRUE (old.replaceWithText ("an older picture"));

    // Refused before anything is written: an unknown format, a folder that does not exist.
    EXPECT_TRUE (Picture::writeFile (scene, folder.getChildFile ("map.jpg"), 1).failed());
    EXPECT_TRUE (Picture::writeFile (scene, folder.getChildFile ("none/map.png"), 1).failed());
    EXPECT_FALSE (folder.getChildFile ("map.jpg").exists());

    ASSERT_TRUE (Picture::writeFile (scene, old, 3).wasOk());
    juce::MemoryBlock written;
    ASSERT_TRUE (old.loadFileAsData (written));
    EXPECT_EQ (written, png);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);  // no temporary left behind
}
}
