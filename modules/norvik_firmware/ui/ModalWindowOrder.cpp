// The framework's own X11 interface (its display connection and Xlib entry points): the same
// connection that sent the framework's restack, so that what is sent here follows it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "norvik_firmware/ui/ModalWindowOrder.h"

namespace norvik
{
namespace
{
   #if JUCE_LINUX || JUCE_BSD
    /** The window among the root's children that holds this one: a window manager's frame, or the
        window itself when there is no window manager. 0 when the server no longer knows it. */
    ::Window topLevelOf (::Display* display, ::Window window)
    {
        auto& x = *juce::X11Symbols::getInstance();

        for (int depth = 0; depth < 32 && window != 0; ++depth)
        {
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (x.xQueryTree (display, window, &root, &parent, &children, &count) == 0)
                return 0;

            if (children != nullptr)
                x.xFree (children);

            if (parent == root || parent == 0)
                return window;

            window = parent;
        }

        return 0;
    }

    /** The root's children, from the bottom of the stack to its top. */
    juce::Array<::Window> stackingOrder (::Display* display)
    {
        auto& x = *juce::X11Symbols::getInstance();
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        juce::Array<::Window> order;

        if (x.xQueryTree (display, x.xDefaultRootWindow (display), &root, &parent, &children, &count) != 0 && children != nullptr)
        {
            order.addArray (children, (int) count);
            x.xFree (children);
        }

        return order;
    }
   #endif
}

ModalWindowOrder::ModalWindowOrder()
{
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

ModalWindowOrder::~ModalWindowOrder()
{
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    for (auto* window : watched)
        window->removeComponentListener (this);
}

juce::Array<juce::Component*> ModalWindowOrder::modalWindows()
{
    juce::Array<juce::Component*> windows;
    auto& modal = *juce::ModalComponentManager::getInstance();

    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* component = modal.getModalComponent (i); component != nullptr && component->isShowing())
            if (auto* window = component->getTopLevelComponent(); window->getPeer() != nullptr)
                windows.addIfNotAlreadyThere (window);

    return windows;
}

bool ModalWindowOrder::restack()
{
   #if JUCE_LINUX || JUCE_BSD
    const auto windows = modalWindows();
    if (windows.size() < 2)
        return false;

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto& x = *juce::X11Symbols::getInstance();

    juce::Array<::Window> wanted;  // from the top
    for (auto* window : windows)
        if (const auto topLevel = topLevelOf (display, (::Window) window->getPeer()->getNativeHandle()); topLevel != 0)
            wanted.addIfNotAlreadyThere (topLevel);

    const auto order = stackingOrder (display);
    bool inOrder = true;
    for (int i = 1; i < wanted.size(); ++i)
        inOrder = inOrder && order.indexOf (wanted[i - 1]) > order.indexOf (wanted[i]);

    if (inOrder)
        return false;

    // The top one to the top of everything, the others right below it, in order.
    x.xMapRaised (display, wanted[0]);
    x.xRestackWindows (display, wanted.getRawDataPointer(), wanted.size());
    x.xFlush (display);
    return true;
   #else
    return false;
   #endif
}

void ModalWindowOrder::watchModalWindows()
{
    for (auto* window : modalWindows())
    {
        if (! watched.contains (window))
        {
            watched.add (window);
            window->addComponentListener (this);
        }
    }
}

void ModalWindowOrder::globalFocusChanged (juce::Component*)
{
    // A question that has just opened takes the focus: from now on it is listened to.
    triggerAsyncUpdate();
}

void ModalWindowOrder::componentBroughtToFront (juce::Component&)
{
    // The framework brings the top modal window to the front first and reorders the others
    // right after, in the same call: the order is looked at once that call has returned.
    triggerAsyncUpdate();
}

void ModalWindowOrder::componentBeingDeleted (juce::Component& window)
{
    watched.removeFirstMatchingValue (&window);
}

void ModalWindowOrder::handleAsyncUpdate()
{
    watchModalWindows();
    restack();

    // Some of the framework's reorders come late, from a focus event the server sends after
    // the change that caused it, and announce themselves to no listener: the order is looked at
    // again a few times over the next second, then left alone (nothing runs at rest).
    checksLeft = 4;
    startTimer (250);
}

void ModalWindowOrder::timerCallback()
{
    if (--checksLeft <= 0)
        stopTimer();

    restack();
}

} // namespace norvik
