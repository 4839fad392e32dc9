#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/SurfaceState.h"

/** The bar along the bottom of the window: what just happened, on one line (cut with an
    ellipsis, the whole text in its tooltip; red when it tells of a failure), and at its right a
    badge that says where the surface stands, from the surface state alone. */
class StatusBar final : public juce::Component,
                        public juce::SettableTooltipClient
{
public:
    StatusBar();

    void showStatus (const juce::String& text, bool isError);
    void showSurface (const SurfaceState& state);

    const juce::String& getStatusText() const { return status; }
    bool isShowingError() const { return error; }
    const juce::String& getBadgeText() const { return badge; }

    /** The badge's area, for its own tooltip. */
    juce::Rectangle<int> getBadgeBounds() const;

    /** Called when the text (not the badge) is clicked: a notice shown there has been read. */
    std::function<void()> onTextClicked;

    juce::String getTooltip() override;
    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent& e) override;

    static constexpr int height = 26;

private:
    juce::String status, badge, badgeTip;
    SurfaceState::Presence presence = SurfaceState::Presence::noneChosen;
    bool holdsMap = false;
    bool error = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusBar)
};
