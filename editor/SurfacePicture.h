#pragma once

#include "editor/ControlSection.h"
#include "editor/ControlSelection.h"
#include "editor/MixerSection.h"

/** The picture of the surface: the channel strips and, on the X, the function area, each control
    a button bound to the current map. A click selects a control; the selection lights it; a
    control touched on the surface flashes briefly. It covers the panel it lies on but takes no
    clicks of its own, so whatever lies under its empty parts still gets them. */
class SurfacePicture final : public juce::Component,
                             private juce::Button::Listener,
                             private ControlSelection::Listener,
                             private juce::Timer
{
public:
    SurfacePicture (KelvoProX& core, ControlSelection& selection);
    ~SurfacePicture() override;

    /** Binds every control to the current map again, and enables the pedals where they have a
        function (not in the HUI mode). */
    void rebind();

    /** The XS has no function area. */
    void showXS (bool xs);
    bool isShowingXS() const { return xs; }

    /** Whether a touched control is lit now (it goes out by itself). */
    bool isFlashing() const { return isTimerRunning(); }

    /** The control of this id in the picture; nullptr when the picture has none (the XS's
        missing function area). */
    MappableButton* findControl (int controlId);

    /** The selected control, or nullptr; on the XS it may be a hidden one, which stays selected. */
    MappableButton* selectedControl();

    /** Whether a control is drawn in the picture: it and every part it sits in are visible. */
    bool shownInPicture (const juce::Component& control) const;

    /** Moves the selection to the neighbouring control in a direction (-1, 0 or 1 each). */
    void moveSelection (int dx, int dy);

    /** A control the surface says was touched: selected (when it is not) and flashed. */
    void showTouch (int controlId, double arrivalMs);

    /** Called when the picture has painted a control the surface selected, with the time the
        surface's message arrived (for measuring how soon the picture shows it). */
    std::function<void (int controlId, double arrivalMs)> onTouchShown;

    void resized() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    void buttonClicked (juce::Button* button) override;
    void selectionChanged (int controlId) override;
    void timerCallback() override;
    void stopFlash();

    template <typename Function>
    void forEachControl (Function&& f);

    KelvoProX& core;
    ControlSelection& selection;
    MixerSection mixerSection;
    ControlSection controlSection;
    bool xs = false;

    juce::Component::SafePointer<MappableButton> flashing;
    int touchToShow = 0;
    double touchArrivalMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SurfacePicture)
};
