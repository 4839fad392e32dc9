#pragma once

#include "editor/Buttons.h"

/** The status: what just happened and where the surface stands, with the live link's two
    switches beside it: "Follow surface" and the MIDI Monitor. */
class StatusLine final : public juce::Component
{
public:
    StatusLine();
    ~StatusLine() override;

    /** The first line of what happened, and the surface's line under it; all of both in the tooltip. */
    void show (const juce::String& whatHappened, const juce::String& surface);

    std::function<void (bool follow)> onFollowChanged;
    std::function<void()> onMonitor;

    /** Called when the text is clicked: a notice shown there has been read. */
    std::function<void()> onTextClicked;

    void resized() override;

private:
    struct TextClick final : juce::MouseListener
    {
        explicit TextClick (StatusLine& l) : line (l) {}
        void mouseUp (const juce::MouseEvent&) override
        {
            if (line.onTextClicked != nullptr)
                line.onTextClicked();
        }
        StatusLine& line;
    };

    juce::Label text;
    TextClick textClick { *this };
    juce::ToggleButton followToggle { "Follow surface" };
    CommandButton monitorButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusLine)
};
