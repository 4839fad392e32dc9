#pragma once

#include <juce_graphics/juce_graphics.h>

/** The editor's colours and type sizes, light or dark: one flat style for the panel, the picture
    of the surface and every dialog. The keys are drawn as the printable picture draws them (a
    plain face with a thin ink outline), so what is printed and what is shown look alike. */
struct EditorPalette
{
    bool dark = false;

    juce::Colour window;        // the panel and every dialog
    juce::Colour ground;        // the rounded panel the surface is drawn on
    juce::Colour groundEdge;
    juce::Colour text;          // body text
    juce::Colour mutedText;     // second lines, captions, legends
    juce::Colour keyFace;
    juce::Colour keyOutline;
    juce::Colour keyText;
    juce::Colour field;         // choosers, text fields, command buttons
    juce::Colour fieldOutline;
    juce::Colour selection;     // the selected control's outline (amber)
    juce::Colour changed;       // the mark of a control that differs from the factory map
    juce::Colour focus;         // the keyboard focus ring
    juce::Colour flash;         // a control touched on the surface
    juce::Colour error;
    juce::Colour good;          // the badge while the surface holds the map
    juce::Colour warning;       // the badge while it does not, and Send Data's mark
    juce::Colour bar;           // the status bar

    // One type scale: nothing smaller than `small` at 100 %.
    static constexpr float small = 11.0f;
    static constexpr float body = 13.0f;
    static constexpr float title = 15.0f;

    static EditorPalette light()
    {
        EditorPalette p;
        p.dark = false;
        p.window = juce::Colour (0xfff4f5f7);
        p.ground = juce::Colour (0xffe6e8ec);
        p.groundEdge = juce::Colour (0xffcdd1d8);
        p.text = juce::Colour (0xff1d2128);
        p.mutedText = juce::Colour (0xff5b6270);
        p.keyFace = juce::Colour (0xffffffff);
        p.keyOutline = juce::Colour (0xff262a33);
        p.keyText = juce::Colour (0xff1d2128);
        p.field = juce::Colour (0xffffffff);
        p.fieldOutline = juce::Colour (0xffb4bac4);
        p.selection = juce::Colour (0xffffc400);
        p.changed = juce::Colour (0xffb03cdc);
        p.focus = juce::Colour (0xff2f6fe4);
        p.flash = juce::Colour (0xffffc400);
        p.error = juce::Colour (0xffc8362b);
        p.good = juce::Colour (0xff1f8a4c);
        p.warning = juce::Colour (0xffb36b00);
        p.bar = juce::Colour (0xffe9ebef);
        return p;
    }

    static EditorPalette darkScheme()
    {
        EditorPalette p;
        p.dark = true;
        p.window = juce::Colour (0xff1e2024);
        p.ground = juce::Colour (0xff2a2d32);
        p.groundEdge = juce::Colour (0xff3b3f46);
        p.text = juce::Colour (0xffe6e8eb);
        p.mutedText = juce::Colour (0xffa1a8b3);
        p.keyFace = juce::Colour (0xff383c43);
        p.keyOutline = juce::Colour (0xff565c66);
        p.keyText = juce::Colour (0xfff0f2f4);
        p.field = juce::Colour (0xff2c2f35);
        p.fieldOutline = juce::Colour (0xff4a4f58);
        p.selection = juce::Colour (0xffffc400);
        p.changed = juce::Colour (0xffd17cf5);
        p.focus = juce::Colour (0xff5b94ff);
        p.flash = juce::Colour (0xffffc400);
        p.error = juce::Colour (0xffff6b5e);
        p.good = juce::Colour (0xff3fbf75);
        p.warning = juce::Colour (0xffe0a040);
        p.bar = juce::Colour (0xff26292e);
        return p;
    }
};
