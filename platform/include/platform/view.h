#pragma once
// The view: a rectangle of cells owned by a group, with options, state, an event mask, a text
// cursor and a palette. Views draw only through the write operations below, which clip against
// the screen, the owners' extents and every view in front (shadows darken what they cover).
#include <cstdint>
#include <string_view>

#include "platform/event.h"
#include "platform/geometry.h"
#include "platform/screen.h"

namespace platform {

class Group;
class StatusLine;
class DataRecord;

enum : std::uint16_t {
    stateVisible = 0x0001,
    stateCursorVisible = 0x0002,
    stateCursorInsert = 0x0004,
    stateShadow = 0x0008,
    stateActive = 0x0010,
    stateSelected = 0x0020,
    stateFocused = 0x0040,
    stateDragging = 0x0080,
    stateDisabled = 0x0100,
    stateModal = 0x0200,
    stateDefault = 0x0400,
    stateExposed = 0x0800,
};

enum : std::uint16_t {
    optionSelectable = 0x0001,
    optionTopSelect = 0x0002,
    optionFirstClick = 0x0004,
    optionFramed = 0x0008,
    optionPreProcess = 0x0010,
    optionPostProcess = 0x0020,
    optionTileable = 0x0080,
    optionCenterX = 0x0100,
    optionCenterY = 0x0200,
    optionCentered = 0x0300,
};

// Grow mode: which edges follow the owner's far edge when the owner is resized.
enum : std::uint8_t {
    growLoX = 0x01,
    growLoY = 0x02,
    growHiX = 0x04,
    growHiY = 0x08,
    growAll = 0x0F,
    growRel = 0x10,
};

// A view palette maps its entry i (from 1) to entry palette[i-1] of its owner's palette; an
// empty palette passes indices through. The root's palette gives attributes.
using Palette = std::string_view;

class View {
public:
    explicit View(const Rect& bounds);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry, in the owner's coordinates.
    Rect getBounds() const { return {origin, origin + size}; }
    Rect getExtent() const { return {{0, 0}, size}; }
    void setBounds(const Rect& r);
    virtual void changeBounds(const Rect& r);       // sets the bounds and redraws
    virtual void calcBounds(Rect& r, Point delta);  // new bounds after the owner grew by delta
    virtual void sizeLimits(Point& min, Point& max);
    // Moves or resizes within the size limits and redraws what it uncovers.
    void locate(Rect r);
    void growTo(int x, int y);
    void moveTo(int x, int y);

    // The view as a group of views, where it is one (what a dynamic_cast to Group gives, for
    // walks down the focus that happen at every key).
    virtual Group* asGroup() { return nullptr; }
    // The same for the status line, which the program asks before every wait.
    virtual StatusLine* asStatusLine() { return nullptr; }

    // Drawing.
    virtual void draw();
    void drawView();  // draws when exposed and places the cursor
    // drawView for a view whose contents moved by `delta` (rows or columns) since it last drew,
    // as text does when it scrolls: where nothing covers the view, the screen is told, so the
    // terminal may move what it shows instead of being sent it again.
    void drawViewScrolled(Point delta);
    // The same telling alone, for a view that then draws only what the move brought in: true
    // when the screen moved what the view shows; false when the view must be drawn whole.
    bool scrollContents(Point delta);
    // For a view that writes many rows in one draw: the screen, and the view's origin on it,
    // where every cell of the view shows there as things stand (exposed, drawing not locked,
    // nothing in front of it or of an owner, inside the clip and the screen); null otherwise.
    // Rows may then go straight into the screen (ScreenBuffer::putRun) until views move,
    // change state or the clip changes, as writeBuf would have put them.
    ScreenBuffer* uncoveredScreen(Point& at) const;
    void writeBuf(int x, int y, int w, int h, const Cell* cells);     // w cells per row
    void writeLine(int x, int y, int w, int h, const DrawBuffer& b);  // the same row h times
    void writeChar(int x, int y, std::uint8_t ch, std::uint8_t attr, int count);
    void writeStr(int x, int y, std::string_view s, std::uint8_t attr);
    virtual Palette getPalette() const;
    std::uint8_t getColor(std::uint8_t index) const;
    // Two palette entries as a pair: the first in the low byte, the second in the high byte.
    std::uint16_t getColorPair(std::uint8_t lo, std::uint8_t hi) const;

    // Events.
    virtual void handleEvent(Event& event);
    void clearEvent(Event& event);
    void getEvent(Event& event);
    void putEvent(const Event& event);
    // Waits for the next event of the kinds in mask (used by drag loops); false when the next
    // mouse event is a release (the event is still stored).
    bool mouseEvent(Event& event, std::uint16_t mask);
    bool mouseInView(Point screenPoint) const;
    bool containsMouse(const Event& event) const;
    Point makeLocal(Point screenPoint) const;
    Point makeGlobal(Point local) const;

    // State.
    virtual void setState(std::uint16_t bit, bool enable);
    bool getState(std::uint16_t bits) const { return (state & bits) == bits; }
    bool exposed() const { return (state & stateExposed) != 0; }
    void show();
    void hide();
    void select();
    bool focus();                     // selects this view and all its owners; false if one refused
    void makeFirst();                 // brings the view in front of its siblings
    void putInFrontOf(View* target);  // nullptr: behind all
    void setCursor(int x, int y);
    void showCursor() { setState(stateCursorVisible, true); }
    void hideCursor() { setState(stateCursorVisible, false); }
    void normalCursor() { setState(stateCursorInsert, false); }
    void blockCursor() { setState(stateCursorInsert, true); }
    // Whether the view has the focus for a while outside the chain of selected views (an open
    // menu, a status-line entry held down): the terminal cursor then stands, hidden, at its
    // `cursor`. Asked of the application's own subviews.
    virtual bool holdsFocus() const { return false; }

    // Validity check asked with cmdValid, cmdClose and cmdQuit.
    virtual bool valid(std::uint16_t command);
    // A modal view runs here until endModal; views that are not groups return cmdCancel.
    virtual std::uint16_t execute();
    virtual void endModal(std::uint16_t command);

    // Dialog data exchange, in insertion order; controls without data take nothing.
    virtual void setData(DataRecord& rec);
    virtual void getData(DataRecord& rec);

    // Commands: whether the application's command set has it enabled.
    static bool commandEnabled(std::uint16_t command);
    static void enableCommand(std::uint16_t command);
    static void disableCommand(std::uint16_t command);

    Group* owner = nullptr;
    Point origin;
    Point size;
    Point cursor;
    std::uint8_t growMode = 0;
    std::uint8_t dragMode = 0;
    std::uint16_t helpCtx = 0;
    std::uint16_t state = stateVisible;
    std::uint16_t options = 0;
    std::uint16_t eventMask = eventMouseDown | eventKeyboard | eventCommand;

    // The view's place among its owner's subviews, back to front (what owner->indexOf gives, kept
    // by the owner so that the walks of every write need not search); -1 without an owner.
    int indexInOwner() const { return indexInOwner_; }

protected:
    // Redraws what lies under this view's bounds (and shadow) in its owner.
    void drawUnderRect(const Rect& r);
    Rect shadowExtent(const Rect& bounds) const;

private:
    friend class Group;
    int indexInOwner_ = -1;
    // The bounds the grow mode starts from and the owner's size then, kept while the view
    // follows its owner, so that sizes cut to the limits on the way do not change the relation.
    struct GrowBase {
        Rect bounds;
        Point ownerSize;
        Rect placed;  // what calcBounds gave last, for an owner of size placedOwner
        Point placedOwner;
        bool set = false;
    };
    GrowBase growBase_;
};

// Sends an event to one view and returns what it left in infoPtr when it cleared the event
// (the view that handled it), or nullptr when nobody handled it.
void* message(View* receiver, std::uint16_t what, std::uint16_t command, void* info);

}  // namespace platform
