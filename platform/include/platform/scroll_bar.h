#pragma once
// A scroll bar: vertical when one column wide, horizontal otherwise. Arrows, page areas and a
// thumb; every change of its value is announced to its owner with the synchronous broadcast
// cmdScrollBarChanged carrying the bar.
#include "platform/view.h"

namespace platform {

class ScrollBar : public View {
public:
    explicit ScrollBar(const Rect& bounds);

    void draw() override;
    Palette getPalette() const override;
    void handleEvent(Event& event) override;

    // A maximum below the minimum is raised to it and the value is clamped; the bar redraws only
    // when its thumb moved (its only part that follows value, minimum and maximum), and
    // broadcasts only when the value changed.
    void setParams(int value, int minimum, int maximum, int pageStep, int arrowStep);
    void setRange(int minimum, int maximum);
    void setStep(int pageStep, int arrowStep);
    void setValue(int value);
    bool vertical() const { return size.x == 1; }

    int value = 0;
    int minVal = 0;
    int maxVal = 0;
    int pageStep = 1;
    int arrowStep = 1;

protected:
    virtual void scrollDraw();  // announces the change to the owner
};

}  // namespace platform
