/*
 * Shows a panel scaled by a transform, with this component taking the scaled size. setZoom clamps
 * a request to the limits and then to the display, and a panel resize reapplies the scale.
 */
#include "editor/ZoomedPanel.h"

namespace
{
    // Room for the window's title bar and frame.
    constexpr int frameWidth = 16;
    constexpr int frameHeight = 48;
}

ZoomedPanel::ZoomedPanel (juce::Component& p) : panel (p)
{
    setComponentID ("zoomedPanel");
    addAndMakeVisible (panel);
    panel.addComponentListener (this);
    applyZoom();
}

ZoomedPanel::~ZoomedPanel()
{
    panel.removeComponentListener (this);
}

float ZoomedPanel::largestZoomFitting (juce::Rectangle<int> panelSize, juce::Rectangle<int> screenArea)
{
    if (panelSize.isEmpty())
        return maxZoom;

    // With a 1936 by 1128 area and a 960 by 540 panel, across is 1920 / 960 = 2.0 and down is 1080
    // / 540 = 2.0.
    const float across = (float) (screenArea.getWidth() - frameWidth) / (float) panelSize.getWidth();
    const float down = (float) (screenArea.getHeight() - frameHeight) / (float) panelSize.getHeight();
    return juce::jmin (across, down);
}

float ZoomedPanel::setZoom (float wanted)
{
    auto z = juce::jlimit (minZoom, maxZoom, wanted);

    // The screen the window is on, else the main one; none at all (no display) leaves the zoom be.
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds()) : displays.getPrimaryDisplay();

    if (display != nullptr)
    {
        const float fits = largestZoomFitting (panel.getLocalBounds(), display->userArea);
        // The zoom falls in steps of 0.05, with 0.001 of slack: a wanted 2.0 where 1.62 fits ends
        // at about 1.60.
        while (z > minZoom && z > fits + 0.001f)
            z -= zoomStep / 5.0f;
        // The last step can pass the floor, as 0.76 going to 0.71, which is raised back to 0.75.
        z = juce::jmax (minZoom, z);
    }

    zoom = z;
    applyZoom();
    return zoom;
}

void ZoomedPanel::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        applyZoom();
}

void ZoomedPanel::applyZoom()
{
    panel.setTransform (juce::AffineTransform::scale (zoom));
    // The panel keeps its own size and coordinates; only this component grows. 960 by 540 at 1.25
    // gives 1200 by 675.
    setSize (juce::roundToInt ((float) panel.getWidth() * zoom), juce::roundToInt ((float) panel.getHeight() * zoom));
}
