#pragma once

#include "editor/NamedTooltipWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's tooltips, shown by the framework's tooltip window, which exists only while the
    pointer moves over the editor's windows and for a moment after.

    A tooltip window polls the pointer about eight times a second, and the desktop polls it ten
    times more for the window's sake, for as long as the window exists: kept for the program's
    life, they would wake it eighteen times a second with nobody at the machine. Here the window
    is made at the first pointer movement over a watched component, shows tips as it always does
    (at once: no delay), and goes when the pointer has rested a second with no tip showing or due,
    or five seconds with one (a tip left under a resting pointer goes, as on other desktops). */
class TooltipHost final : private juce::MouseListener,
                          private juce::Timer
{
public:
    /** Watches a component and everything inside it. */
    explicit TooltipHost (juce::Component& watched);
    ~TooltipHost() override;

    /** Watches one more component (another window's content) for as long as it exists. */
    void watch (juce::Component& component);

    /** Whether the tooltip window exists now (for tests). */
    bool isActive() const { return window != nullptr; }

    /** The pointer moved over a watched component: the window is made, or kept longer. */
    void pointerActive();

    /** Hides a tip that shows now, if one does. */
    void hideTip();

    static constexpr int restWithoutTipMs = 1000;
    static constexpr int restWithTipMs = 5000;

private:
    void mouseEnter (const juce::MouseEvent& e) override { pointerMovedTo (e.getScreenPosition()); }
    void mouseMove (const juce::MouseEvent& e) override { pointerMovedTo (e.getScreenPosition()); }
    void mouseDown (const juce::MouseEvent&) override { pointerActive(); }
    void mouseDrag (const juce::MouseEvent&) override { pointerActive(); }
    void mouseUp (const juce::MouseEvent&) override { pointerActive(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { pointerActive(); }

    /** The framework repeats the last position when windows come and go (the tooltip's own
        among them); only a new one is the user's. */
    void pointerMovedTo (juce::Point<int> screenPosition);

    void timerCallback() override;

    /** Whether the pointer rests on something with a tip (which the window may not show yet). */
    bool tipIsDue() const;

    juce::Array<juce::Component::SafePointer<juce::Component>> watched;
    std::unique_ptr<NamedTooltipWindow> window;
    juce::uint32 lastActivityMs = 0;
    std::optional<juce::Point<int>> lastPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipHost)
};
