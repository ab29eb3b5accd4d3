#pragma once
// A group owns subviews in z-order (back to front, which for dialogs is also insertion order),
// routes events to them, and can run one of them modally.
#include <functional>
#include <vector>

#include "platform/view.h"

namespace platform {

enum class SelectMode { normal, enter, leave };

class Group : public View {
public:
    explicit Group(const Rect& bounds);
    ~Group() override;  // destroys the subviews
    Group* asGroup() override { return this; }

    void insert(View* p);                      // in front of all
    void insertBefore(View* p, View* target);  // directly in front of target; nullptr: behind all
    void remove(View* p);                      // does not destroy
    void destroy(View* p);                     // removes and deletes
    // Moves p directly in front of target (nullptr: behind all) without drawing.
    void reorder(View* p, View* target);
    const std::vector<View*>& subviews() const { return subviews_; }
    View* first() const { return subviews_.empty() ? nullptr : subviews_.back(); }  // frontmost
    int indexOf(const View* p) const;
    View* current = nullptr;

    void draw() override;
    void redraw() { drawView(); }
    void handleEvent(Event& event) override;
    void changeBounds(const Rect& r) override;
    void setState(std::uint16_t bit, bool enable) override;
    bool valid(std::uint16_t command) override;
    std::uint16_t execute() override;
    void endModal(std::uint16_t command) override;
    std::uint16_t execView(View* p);
    void setData(DataRecord& rec) override;
    void getData(DataRecord& rec) override;

    void setCurrent(View* p, SelectMode mode);
    void resetCurrent();
    // Moves the focus to the next selectable view in insertion order (or back).
    bool focusNext(bool forwards);
    void selectNext(bool forwards) { focusNext(forwards); }
    bool selectFirst();  // the first selectable view in insertion order
    // Frontmost visible subview containing a point in this group's coordinates.
    View* viewAt(Point local) const;
    void forEach(const std::function<void(View*)>& f) const;
    View* firstThat(const std::function<bool(View*)>& f) const;  // front to back

    // Redraws the subviews behind `from` (all of them when from is nullptr) inside r.
    void redrawArea(const Rect& r, View* from);

    enum class Phase { focused, preProcess, postProcess };
    Phase phase = Phase::focused;
    std::uint16_t endState = 0;

protected:
    void doHandle(View* p, Event& event);
    void centerView(View* p);

private:
    // Gives the subviews from position `from` on their place again after the list changed.
    void renumber(std::size_t from);
    // The views other than the current one, last first, in a phase of a focused event.
    void walkPhase(Phase which, Event& event);
    bool anyAsks(std::uint16_t option) const {
        std::uint16_t asked = 0;
        for (const View* v : subviews_) asked |= v->options;
        return (asked & option) != 0;
    }
    bool stillHeld(const View* v, std::uint32_t stamp) const {
        return changes_ == stamp || indexOf(v) >= 0;
    }
    std::vector<View*> subviews_;
    // Counts the changes to the list, so that a walk of a copy taken before can tell that every
    // view in it is still a subview without searching for each (a removed one may be gone).
    std::uint32_t changes_ = 0;
};

}  // namespace platform
