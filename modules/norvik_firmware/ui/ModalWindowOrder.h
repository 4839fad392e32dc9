#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvik
{

/** Keeps the windows of the modal components stacked in their modal order, each above the
    window it blocks, for as long as it lives.

    On X11 the framework brings the modal windows to the front by asking the window manager to
    activate the top one, then moving each lower one "behind" the one above it with a restack
    that in fact puts the upper window below the lower. A window manager's activation puts the
    question back on top; without a window manager nothing does, and the wizard ends up above
    its own question. It then refuses every click (the question is modal), and each click
    reorders the two the same way again. This watches the modal windows and, whenever the
    framework has reordered them, stacks them as they should be. Elsewhere the system keeps
    modal windows in order, and this does nothing. */
class ModalWindowOrder final : private juce::FocusChangeListener,
                               private juce::ComponentListener,
                               private juce::AsyncUpdater,
                               private juce::Timer
{
public:
    ModalWindowOrder();
    ~ModalWindowOrder() override;

    /** The windows of the modal components that are showing, from the one that should be on
        top, each once. */
    static juce::Array<juce::Component*> modalWindows();

    /** Stacks the modal windows in their order when they are not; true when it had to. */
    static bool restack();

private:
    void globalFocusChanged (juce::Component*) override;
    void componentBroughtToFront (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    /** Listens to every modal window not yet listened to: a new one is brought to front each
        time the framework reorders the modal windows. */
    void watchModalWindows();

    juce::Array<juce::Component*> watched;
    int checksLeft = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalWindowOrder)
};

} // namespace norvik
