#include "editor/TooltipHost.h"

TooltipHost::TooltipHost (juce::Component& component)
{
    watch (component);
}

TooltipHost::~TooltipHost()
{
    stopTimer();

    for (auto& component : watched)
        if (component != nullptr)
            component->removeMouseListener (this);
}

void TooltipHost::watch (juce::Component& component)
{
    for (auto& existing : watched)
        if (existing == &component)
            return;

    // Forgotten ones (closed windows) make room first.
    watched.removeIf ([] (const auto& existing) { return existing == nullptr; });
    watched.add (&component);
    component.addMouseListener (this, true);
}

void TooltipHost::pointerActive()
{
    lastActivityMs = juce::Time::getMillisecondCounter();

    if (window == nullptr)
    {
        // No parent: tips show in windows of their own, over whichever window they belong to.
        window = std::make_unique<NamedTooltipWindow> (nullptr, 700);
        window->setMillisecondsBeforeTipAppears (0);
    }

    startTimer (restWithoutTipMs);
}

void TooltipHost::hideTip()
{
    if (window != nullptr)
        window->hideTip();
}

void TooltipHost::pointerMovedTo (juce::Point<int> screenPosition)
{
    if (lastPosition == screenPosition)
        return;

    lastPosition = screenPosition;
    pointerActive();
}

void TooltipHost::timerCallback()
{
    const auto restedMs = (int) (juce::Time::getMillisecondCounter() - lastActivityMs);

    // A tip that is due but not shown yet keeps the window as a shown one does: on a loaded
    // machine the window's own poll can come after this, and the pointer resting on a control
    // would then never get its tip.
    if (window != nullptr && (window->isVisible() || tipIsDue()) && restedMs < restWithTipMs)
    {
        startTimer (restWithTipMs - restedMs);
        return;
    }

    stopTimer();
    window.reset();
}

bool TooltipHost::tipIsDue() const
{
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    return under != nullptr && window->getTipFor (*under).isNotEmpty();
}
