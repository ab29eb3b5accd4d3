/*
 * Keeps an ordered list of subviews, owns them while they are in it, and passes drawing, events,
 * state, bounds and data on to them. Index 0 is the back and the last index the front: drawing
 * walks forwards, while mouse and broadcast handling walk backwards. At most one subview is
 * current; it gets the focused events and follows the group's own focus. Handlers may insert or
 * remove views in mid-walk, so many walks run over a Snapshot with a stamp of changes_ and ask
 * stillHeld before touching a view. execView nests a modal run, whose loop in execute ends when
 * endModal sets endState.
 */
#include "platform/group.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/commands.h"
#include "platform/program.h"

namespace platform {

namespace {

// The subviews as they stood, for handing something round them while views may insert or
// remove views on the way; on the stack while the list is short.
class Snapshot {
public:
    template <class It>
    Snapshot(It from, It to) : n_(static_cast<std::size_t>(to - from)) {
        // Sixteen views still fit in fixed_; a seventeenth sends the whole list to spill_. views_
        // may point into this very object, so a Snapshot has to stay where it was built. It holds
        // bare pointers and does not keep the views alive.
        if (n_ <= std::size(fixed_)) {
            std::copy(from, to, fixed_);
            views_ = fixed_;
        } else {
            spill_.assign(from, to);
            views_ = spill_.data();
        }
    }
    explicit Snapshot(const std::vector<View*>& v) : Snapshot(v.begin(), v.end()) {}
    View* const* begin() const { return views_; }
    View* const* end() const { return views_ + n_; }
    std::reverse_iterator<View* const*> rbegin() const { return std::reverse_iterator(end()); }
    std::reverse_iterator<View* const*> rend() const { return std::reverse_iterator(begin()); }

private:
    View* fixed_[16];
    std::vector<View*> spill_;
    View** views_;
    std::size_t n_;
};

}  // namespace

Group::Group(const Rect& bounds) : View(bounds) {
    options |= optionSelectable;
    eventMask = 0xFFFF;
}

Group::~Group() {
    // The owner redraws the area; the subviews must not draw while they go.
    while (!subviews_.empty()) {
        View* v = subviews_.back();
        // Taken off the list and unlinked before the delete, so the view's destructor finds no
        // owner to call back into.
        subviews_.pop_back();
        v->owner = nullptr;
        v->indexInOwner_ = -1;
        delete v;
    }
    current = nullptr;
}

// Call after each change to the list. It moves the stamp that running walks compare with and
// restores the stored indices from the first changed place on; those before it are still right.
void Group::renumber(std::size_t from) {
    ++changes_;
    for (std::size_t i = from; i < subviews_.size(); ++i)
        subviews_[i]->indexInOwner_ = static_cast<int>(i);
}

int Group::indexOf(const View* p) const {
    auto it = std::find(subviews_.begin(), subviews_.end(), p);
    return it == subviews_.end() ? -1 : static_cast<int>(it - subviews_.begin());
}

// Puts the view at the front, since insertBefore treats first() as a request for the end of the
// list.
void Group::insert(View* p) { insertBefore(p, first()); }

// "Before" means in front of the target, one index higher. A null target, or one that is not in
// the group, puts the view at the back. The group owns the view from here on.
void Group::insertBefore(View* p, View* target) {
    if (!p) return;
    // A view has one owner at a time, so it leaves the old one first.
    if (p->owner) p->owner->remove(p);
    if (p->options & optionCentered) centerView(p);
    bool visible = p->state & stateVisible;
    // Hidden while it is linked in, then shown through setState, so that becoming visible happens
    // with owner and index already set.
    p->state &= static_cast<std::uint16_t>(~stateVisible);
    int at = target ? indexOf(target) + 1 : 0;
    if (target == first() && target) at = static_cast<int>(subviews_.size());
    at = std::clamp(at, 0, static_cast<int>(subviews_.size()));
    subviews_.insert(subviews_.begin() + at, p);
    p->owner = this;
    renumber(static_cast<std::size_t>(at));
    if (visible) p->setState(stateVisible, true);
}

void Group::reorder(View* p, View* target) {
    int from = indexOf(p);
    if (from < 0) return;
    subviews_.erase(subviews_.begin() + from);
    // Looked up after the erase, because taking p out may have shifted the target down by one.
    int at = target ? indexOf(target) + 1 : 0;
    at = std::clamp(at, 0, static_cast<int>(subviews_.size()));
    subviews_.insert(subviews_.begin() + at, p);
    // A move from 4 to 1 or from 1 to 4 disturbs indices 1 to 4; those below the lower place keep
    // their numbers.
    renumber(static_cast<std::size_t>(std::min(from, at)));
}

// Unlinks without deleting, so the caller holds the view afterwards; destroy does both.
void Group::remove(View* p) {
    int i = indexOf(p);
    if (i < 0) return;
    bool wasVisible = p->state & stateVisible;
    Rect under = p->getBounds();
    if (p->state & stateShadow) {
        // The shadow reaches two columns right and one row down, and that strip has to be
        // repainted too.
        under.b.x += 2;
        under.b.y += 1;
    }
    if (current == p) {
        // Focus and selection are given up while the view still has its owner.
        if (p->state & stateFocused) p->setState(stateFocused, false);
        p->setState(stateSelected, false);
        current = nullptr;
    }
    // The state changes above may have rearranged the list or taken the view out, so the earlier
    // index is not reused.
    i = indexOf(p);
    if (i < 0) return;
    subviews_.erase(subviews_.begin() + i);
    p->owner = nullptr;
    p->indexInOwner_ = -1;
    renumber(static_cast<std::size_t>(i));
    p->setState(stateExposed, false);
    if (wasVisible) redrawArea(under, nullptr);
    if (!current) resetCurrent();
}

void Group::destroy(View* p) {
    if (!p) return;
    remove(p);
    delete p;
}

void Group::draw() {
    for (View* v : subviews_)
        if (v->state & stateVisible) v->drawView();
}

// Repaints the part of r inside the group, given in local coordinates. With a subview as from,
// only the views behind it are drawn: from at index 3 redraws 0 to 2. Null, or a view of another
// group, means all of them.
void Group::redrawArea(const Rect& r, View* from) {
    if (!exposed()) return;
    Program* p = Program::application;
    if (!p) return;
    Rect local = r;
    local.intersect(getExtent());
    if (local.empty()) return;
    Rect global(makeGlobal(local.a), makeGlobal(local.b));
    Rect saved = p->clipRect();
    Rect clip = global;
    // Cut down to the clip already in force, so a nested redraw cannot paint outside the outer
    // one; the old clip is put back afterwards.
    clip.intersect(saved);
    if (!clip.empty()) {
        p->setClipRect(clip);
        int end =
            from && from->owner == this ? from->indexInOwner() : static_cast<int>(subviews_.size());
        if (end < 0) end = static_cast<int>(subviews_.size());
        const Snapshot behind(subviews_.begin(), subviews_.begin() + end);
        for (View* v : behind) {
            if (!(v->state & stateVisible)) continue;
            Rect b = v->getBounds();
            // A view whose shadow alone reaches into the area needs drawing as well.
            if (v->state & stateShadow) {
                b.b.x += 2;
                b.b.y += 1;
            }
            b.intersect(local);
            if (!b.empty()) v->drawView();
        }
        p->setClipRect(saved);
    }
    p->updateCursor();
}

void Group::doHandle(View* p, Event& event) {
    if (!p || event.what == eventNothing) return;
    // A disabled view misses mouse and focused events but still gets broadcasts.
    if ((p->state & stateDisabled) && (event.what & (eventPositional | eventFocused))) return;
    switch (phase) {
        case Phase::preProcess:
            if (!(p->options & optionPreProcess)) return;
            break;
        case Phase::postProcess:
            if (!(p->options & optionPostProcess)) return;
            break;
        case Phase::focused: break;
    }
    // A paste is let through by the key-down bit of the mask, so views that take keys need not ask
    // for pastes separately.
    std::uint16_t kind = (event.what & eventPaste) ? std::uint16_t{eventKeyDown} : event.what;
    if (kind & p->eventMask) p->handleEvent(event);
}

// Inlined at both of its calls: called apart, it ran in more code lines at every key.
[[gnu::always_inline]] inline void Group::walkPhase(Phase which, Event& event) {
    const Snapshot views(subviews_);
    const std::uint32_t stamp = changes_;
    phase = which;
    // Stops once a handler has cleared the event. The current view is passed over because it has
    // its turn in the focused phase.
    for (auto it = views.rbegin(); it != views.rend() && event.what; ++it)
        if (*it != current && stillHeld(*it, stamp)) doHandle(*it, event);
}

// Routes by kind of event. Focused events go to the views that ask for them early, then to the
// current view, then to those that ask for them late. Positional ones go to the frontmost view
// under the mouse, and the rest to the subviews from front to back until one clears the event.
void Group::handleEvent(Event& event) {
    View::handleEvent(event);
    if (event.what == eventNothing) return;
    if (event.what & eventFocused) {
        // Most groups have no subview that looks at keys before or after the focused one: the
        // walk of a phase is made only where one asks for it as the phase begins.
        if (anyAsks(optionPreProcess)) walkPhase(Phase::preProcess, event);
        phase = Phase::focused;
        // Tested again because an early view may have used up the event or changed current.
        if (event.what && current) doHandle(current, event);
        if (anyAsks(optionPostProcess)) walkPhase(Phase::postProcess, event);
        phase = Phase::focused;
    } else if (event.what & eventPositional) {
        phase = Phase::focused;
        doHandle(viewAt(makeLocal(event.mouse.where)), event);
    } else {
        phase = Phase::focused;
        const Snapshot views(subviews_);
        const std::uint32_t stamp = changes_;
        for (auto it = views.rbegin(); it != views.rend() && event.what; ++it)
            if (stillHeld(*it, stamp)) doHandle(*it, event);
    }
}

void Group::centerView(View* p) {
    // A 60-column view in an 80-column group starts at 10; one wider than the group starts at 0.
    if (p->options & optionCenterX) p->origin.x = std::max(0, (size.x - p->size.x) / 2);
    if (p->options & optionCenterY) p->origin.y = std::max(0, (size.y - p->size.y) / 2);
}

void Group::changeBounds(const Rect& r) {
    // Measured before setBounds alters size. A zero delta is a pure move, which leaves the
    // subviews' places within the group as they are.
    Point delta = (r.b - r.a) - size;
    if (delta == Point{0, 0}) {
        setBounds(r);
        drawView();
        return;
    }
    setBounds(r);
    Program* p = Program::application;
    // Raised for the walk and lowered after it, with a single drawView at the end in place of one
    // for each subview. The two steps must stay paired.
    if (p) ++p->drawLock;
    const Snapshot views(subviews_);
    const std::uint32_t stamp = changes_;
    for (View* v : views) {
        if (!stillHeld(v, stamp)) continue;
        Rect b;
        v->calcBounds(b, delta);
        // Centred views are placed afresh in the new size, keeping the width and height calcBounds
        // gave them.
        if (v->options & optionCentered) {
            Point s = b.b - b.a;
            if (v->options & optionCenterX) b.a.x = std::max(0, (size.x - s.x) / 2);
            if (v->options & optionCenterY) b.a.y = std::max(0, (size.y - s.y) / 2);
            b.b = b.a + s;
        }
        v->changeBounds(b);
    }
    if (p) --p->drawLock;
    drawView();
}

void Group::setState(std::uint16_t bit, bool enable) {
    View::setState(bit, enable);
    if (bit & (stateActive | stateDragging)) {
        const Snapshot views(subviews_);
        const std::uint32_t stamp = changes_;
        for (View* v : views)
            if (stillHeld(v, stamp)) v->setState(bit, enable);
    }
    // Focus goes to the current view alone, whereas active and dragging go to all the subviews.
    if ((bit & stateFocused) && current) current->setState(stateFocused, enable);
    if (bit & stateExposed) {
        // Exposing skips hidden views, while withdrawing exposure reaches every one.
        for (View* v : subviews_)
            if (!enable || (v->state & stateVisible)) v->setState(stateExposed, enable);
    }
}

bool Group::valid(std::uint16_t command) {
    // Giving up the focus concerns only the view that has it. Other commands are put to the
    // subviews in turn, and the first refusal settles the answer.
    if (command == cmdReleasedFocus) return !current || current->valid(command);
    // Front to back, so the frontmost window is asked first.
    const Snapshot views(subviews_);
    const std::uint32_t stamp = changes_;
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (stillHeld(*it, stamp) && !(*it)->valid(command)) return false;
    return true;
}

std::uint16_t Group::execute() {
    Program* p = Program::application;
    // The inner loop handles events until a command is set. The outer one starts over, with
    // endState back at 0, if valid refuses that command.
    do {
        endState = 0;
        do {
            Event e;
            getEvent(e);
            handleEvent(e);
        } while (endState == 0 && !(p && p->inputEnded()));
        // With no more input a refusal could not be put right, so valid is not asked; without a
        // command the result is cancel.
        if (p && p->inputEnded()) return endState ? endState : std::uint16_t{cmdCancel};
    } while (!valid(endState));
    return endState;
}

void Group::endModal(std::uint16_t command) {
    // Only records the command; execute sees it once the current handler has returned. A command
    // of 0 would not end the run.
    if (state & stateModal)
        endState = command;
    else
        View::endModal(command);
}

// Runs p modally and then restores current and p's options. A view without an owner is inserted
// for the run and taken out again but not deleted; one already in a group stays there.
std::uint16_t Group::execView(View* p) {
    if (!p) return cmdCancel;
    std::uint16_t saveOptions = p->options;
    Group* saveOwner = p->owner;
    View* saveCurrent = current;
    ModalScope modal(p);
    p->options &= static_cast<std::uint16_t>(~optionSelectable);
    p->setState(stateModal, true);
    // The enter mode leaves the old current view marked as selected, and the leave mode below
    // relies on that by not marking it again.
    setCurrent(p, SelectMode::enter);
    if (!saveOwner) insert(p);
    std::uint16_t result = p->execute();
    if (!saveOwner) remove(p);
    // The saved view may have been removed during the run; its pointer is only compared here, not
    // followed.
    if (indexOf(saveCurrent) < 0) saveCurrent = nullptr;
    setCurrent(saveCurrent, SelectMode::leave);
    if (!saveCurrent) resetCurrent();
    p->setState(stateModal, false);
    p->options = saveOptions;
    return result;
}

void Group::setData(DataRecord& rec) {
    // The record is read in list order, from back to front, so its fields have to be added in the
    // order in which the subviews were inserted.
    for (View* v : subviews_) v->setData(rec);
}

void Group::getData(DataRecord& rec) {
    for (View* v : subviews_) v->getData(rec);
}

void Group::setCurrent(View* p, SelectMode mode) {
    if (current == p) return;
    View* old = current;
    // The old view loses the focus before the new one gains it, and current already names the new
    // view when it is told.
    if (old && (state & stateFocused) && (old->state & stateFocused))
        old->setState(stateFocused, false);
    if (old && mode != SelectMode::enter) old->setState(stateSelected, false);
    if (p && mode != SelectMode::leave) p->setState(stateSelected, true);
    current = p;
    if (p && (state & stateFocused)) p->setState(stateFocused, true);
}

void Group::resetCurrent() {
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* v = *it;
        // Goes for the frontmost candidate and, unlike focusNext, does not pass over disabled
        // views.
        if ((v->state & stateVisible) && (v->options & optionSelectable)) {
            setCurrent(v, SelectMode::normal);
            return;
        }
    }
    setCurrent(nullptr, SelectMode::normal);
}

bool Group::focusNext(bool forwards) {
    int n = static_cast<int>(subviews_.size());
    if (n == 0) return false;
    // Without a current view the start lies just outside the list, so the first step lands on
    // index 0 going forwards or n - 1 going back.
    int start = current ? indexOf(current) : (forwards ? -1 : n);
    for (int k = 1; k <= n; ++k) {
        // The second "+ n" corrects a negative remainder. With n = 4, a step back from 0 gives -1,
        // then 3; a step forward from 3 gives 0.
        int i = ((start + (forwards ? k : -k)) % n + n) % n;
        View* v = subviews_[i];
        // Back where it began, so there is no other view to go to.
        if (v == current) break;
        if ((v->state & stateVisible) && !(v->state & stateDisabled) &&
            (v->options & optionSelectable)) {
            // The first candidate's answer is final: if it refuses the focus, no further view is
            // tried.
            return v->focus();
        }
    }
    return false;
}

bool Group::selectFirst() {
    // Starts at the back, which is the earliest inserted view unless the order was changed.
    for (View* v : subviews_) {
        if ((v->state & stateVisible) && !(v->state & stateDisabled) &&
            (v->options & optionSelectable)) {
            v->select();
            return true;
        }
    }
    return false;
}

View* Group::viewAt(Point local) const {
    // Front to back, so where views overlap the one on top gets the mouse.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
        if (((*it)->state & stateVisible) && (*it)->getBounds().contains(local)) return *it;
    return nullptr;
}

void Group::forEach(const std::function<void(View*)>& f) const {
    const Snapshot views(subviews_);
    const std::uint32_t stamp = changes_;
    // f may remove views, including ones not yet reached.
    for (View* v : views)
        if (stillHeld(v, stamp)) f(v);
}

View* Group::firstThat(const std::function<bool(View*)>& f) const {
    // Walks the live list from the front, so f must not insert, remove or reorder subviews.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it)
        if (f(*it)) return *it;
    return nullptr;
}

}  // namespace platform
