#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Holds the editor panel at a zoom from 75 % to 200 %: the panel keeps its own coordinates and
    is drawn scaled (vector drawing, so sharp at every step), and this component takes the scaled
    size, which the window follows. A zoom that would not fit the screen the window is on is
    brought down until it does. */
class ZoomedPanel final : public juce::Component,
                          private juce::ComponentListener
{
public:
    explicit ZoomedPanel (juce::Component& panel);
    ~ZoomedPanel() override;

    static constexpr float minZoom = 0.75f;
    static constexpr float maxZoom = 2.0f;
    static constexpr float zoomStep = 0.25f;

    /** Sets the zoom (clamped to the limits and to the screen); returns the zoom taken. */
    float setZoom (float zoom);
    float getZoom() const { return zoom; }

    /** The largest zoom at which a panel of this size, with a window's frame, fits an area. */
    static float largestZoomFitting (juce::Rectangle<int> panelSize, juce::Rectangle<int> screenArea);

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void applyZoom();

    juce::Component& panel;
    float zoom = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoomedPanel)
};
