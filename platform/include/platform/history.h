#pragma once
// History lists, and the button that offers one for an input line.
//
// There is one list per id for the whole run, newest entry first, without duplicates and with
// at most historyLimit entries; empty texts are not recorded. A dialog that ends with any
// command but cmdCancel broadcasts cmdRecordHistory, and each HistoryButton then records its
// input line's text in its list.
//
// The button (or Down while its input line has the focus) opens the list in a small modal
// window under the input line; choosing an entry (Enter, Space or a double click) puts it into
// the input line, selected; Esc, the close icon or a click outside leave the line as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/list_viewer.h"
#include "platform/window.h"

namespace platform {

class InputLine;

constexpr std::size_t historyLimit = 20;

void historyAdd(std::uint16_t id, std::string_view text);
const std::vector<std::string>& historyList(std::uint16_t id);
// Forgets every list (a new run, for tests).
void historyClear();

class HistoryButton : public View {
public:
    HistoryButton(const Rect& bounds, InputLine* link, std::uint16_t historyId);

    void draw() override;
    Palette getPalette() const override;  // 1 arrow, 2 sides
    void handleEvent(Event& event) override;

    // Opens the list; returns the command the list window ended with.
    std::uint16_t openList();

    InputLine* link;
    std::uint16_t historyId;
};

// The list inside the history window.
class HistoryViewer : public ListViewer {
public:
    HistoryViewer(const Rect& bounds, ScrollBar* vScrollBar, std::uint16_t historyId);
    std::string getText(int item, int maxLength) override;
    std::uint16_t historyId;

protected:
    // Entries are typed texts and names: shown as the locale says.
    void drawItemText(DrawBuffer& b, int x, int item, int indent, int width,
                      std::uint8_t color) override;
};

class HistoryWindow : public Window {
public:
    HistoryWindow(const Rect& bounds, std::uint16_t historyId);
    // Its frame and list take the colours of the dialog it opens in.
    Palette getPalette() const override;
    void handleEvent(Event& event) override;
    // The chosen entry, or empty when the list is empty.
    std::string selection() const;

    HistoryViewer* viewer = nullptr;
};

}  // namespace platform
