#pragma once
// The change-directory dialog: a directory line with its history, a tree of the shown path's
// ancestors and its subdirectories, and the buttons OK (the default), Chdir and Cancel.
//
// It starts on the working directory. Enter or a double click on a tree entry moves the tree
// there; moving the focus in the tree puts the entry's path into the directory line; Chdir
// moves the tree to the directory typed (relative names are taken against the tree's path).
// OK makes the typed directory (the tree's path when the line is empty) the working one; one
// that does not exist or cannot be entered gets an Error box "Invalid directory." and the
// dialog stays open, as does a tree move to a directory that cannot be read. Cancel changes
// nothing. The dialog exchanges no data.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/list_viewer.h"

namespace platform {

class InputLine;

// Issued (as a broadcast to the dialog) by the Chdir button.
constexpr std::uint16_t cmdChdirButton = 810;

// The tree: "/" first, each ancestor of the path one step further in, then the path's own
// subdirectories. It exchanges no dialog data.
class DirectoryTree : public ListViewer {
public:
    DirectoryTree(const Rect& bounds, ScrollBar* vScrollBar);

    std::string getText(int item, int maxLength) override;
    void focusItem(int item) override;

    // Shows `dir` (a full path) with the focus on it; false, the tree unchanged, when its
    // subdirectories cannot be read.
    bool setPath(const std::string& dir);
    const std::string& path() const { return path_; }
    // The full path of an entry.
    std::string itemPath(int item) const;

    // Told after every change of the focused item.
    std::function<void()> onFocus;

protected:
    // The lines in code-page-437 glyphs, the names as the locale shows them.
    void drawItemText(DrawBuffer& b, int x, int item, int indent, int width,
                      std::uint8_t color) override;

private:
    struct Node {
        std::string path;
        std::string name;
        int level = 0;
        bool last = true;  // the last of its siblings shown
    };
    static std::string branch(const Node& n);
    std::vector<Node> nodes_;
    std::string path_;
};

class ChDirDialog : public Dialog {
public:
    // No option bits are defined; historyId is the directory line's history list.
    ChDirDialog(std::uint16_t options, std::uint16_t historyId);

    void handleEvent(Event& event) override;
    void setData(DataRecord& rec) override;
    void getData(DataRecord& rec) override;

    // The typed directory (or the tree's path) as a full path.
    std::string chosenDirectory() const;
    // Makes a directory the working one; false (after the "Invalid directory." box) on failure.
    bool changeDirectory(const std::string& dir);

    InputLine* dirLine = nullptr;
    DirectoryTree* tree = nullptr;

private:
    void focusChanged();
    void moveTree(const std::string& dir);
};

}  // namespace platform
