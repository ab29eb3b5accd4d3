/*
 * Lets the user pick a directory by typing it or walking a tree, and makes it the working
 * directory of the process. The tree is a flat list holding the root, each step down to the shown
 * directory, and that directory's subdirectories. Moving the focus in the tree copies a path into
 * the input line; choosing an item or pressing the Chdir button rebuilds the tree through
 * moveTree(). The working directory changes on OK, in changeDirectory().
 */
#include "platform/chdir_dialog.h"

#include <unistd.h>

#include <utility>

#include "platform/button.h"
#include "platform/commands.h"
#include "platform/file_list.h"
#include "platform/history.h"
#include "platform/input_line.h"
#include "platform/label.h"
#include "platform/message_box.h"
#include "platform/scroll_bar.h"
#include "platform/text_width.h"

namespace platform {
namespace {

constexpr int dialogWidth = 58;
constexpr int dialogHeight = 18;

// Code-page-437 line drawing for the tree.
constexpr const char* branchLast = "\xC0\xC4";  // └─
constexpr const char* branchMid = "\xC3\xC4";   // ├─

void invalidDirectory() { messageBox("Invalid directory.", {}, messageError | messageOK); }

}  // namespace

DirectoryTree::DirectoryTree(const Rect& bounds, ScrollBar* bar)
    : ListViewer(bounds, 1, nullptr, bar) {}

// The root has no branch. Each level below the first adds two blanks, so level 3 gives four blanks
// and then the two line characters, six bytes in all.
std::string DirectoryTree::branch(const Node& n) {
    if (n.level == 0) return {};
    std::string text(static_cast<std::size_t>(2 * (n.level - 1)), ' ');
    return text + (n.last ? branchLast : branchMid);
}

std::string DirectoryTree::getText(int item, int maxLength) {
    if (item < 0 || item >= static_cast<int>(nodes_.size())) return {};
    const Node& n = nodes_[static_cast<std::size_t>(item)];
    std::string text = n.level == 0 ? "/" : branch(n) + n.name;
    // A negative maxLength asks for the whole text.
    if (maxLength >= 0)
        text.resize(fitBytes(localeKind(), text, static_cast<std::size_t>(maxLength)));
    return text;
}

// Branch and name are drawn separately because the branch holds code-page bytes and the name is in
// the locale's encoding. The indent eats the branch first: with a 4-byte branch, indent 3 leaves
// one branch character and the full name, and indent 6 leaves no branch and skips 2 columns of the
// name.
void DirectoryTree::drawItemText(DrawBuffer& b, int x, int item, int indent, int width,
                                 std::uint8_t color) {
    if (item < 0 || item >= static_cast<int>(nodes_.size())) return;
    const Node& n = nodes_[static_cast<std::size_t>(item)];
    const std::string lines = branch(n);
    const int shown = std::max(0, static_cast<int>(lines.size()) - indent);
    // This test also keeps indent within the string; substr throws when it starts past the end.
    if (shown > 0)
        b.moveStr(x,
                  std::string_view(lines).substr(static_cast<std::size_t>(indent),
                                                 static_cast<std::size_t>(std::min(shown, width))),
                  color);
    b.moveText(localeKind(), x + shown, n.level == 0 ? "/" : n.name, color, width - shown,
               std::max(0, indent - static_cast<int>(lines.size())));
}

void DirectoryTree::focusItem(int item) {
    // The base class must move the focus first, because the callback reads `focused`.
    ListViewer::focusItem(item);
    if (onFocus) onFocus();
}

// Reads the directory before touching any member, so a failure leaves the old tree in place. For
// /usr/lib the nodes are / (level 0), /usr (1), /usr/lib (2) and then its subdirectories at level
// 3, with the focus on index 2.
bool DirectoryTree::setPath(const std::string& dir) {
    const std::string full = absolutePath(dir, "/");
    std::vector<std::string> subdirs;
    if (!readSubdirectories(full, subdirs)) return false;
    std::vector<Node> nodes;
    nodes.push_back({"/", "/", 0, true});
    std::string at;
    std::size_t i = 1;
    // For the root itself the loop does not run, and the subdirectories land at level 1.
    while (i < full.size()) {
        std::size_t j = full.find('/', i);
        if (j == std::string::npos) j = full.size();
        at += "/" + full.substr(i, j - i);
        // One node is added per level, so the node count before the push is the level of the new
        // node.
        nodes.push_back({at, full.substr(i, j - i), static_cast<int>(nodes.size()), true});
        i = j + 1;
    }
    const int current = static_cast<int>(nodes.size()) - 1;
    for (std::size_t k = 0; k < subdirs.size(); ++k)
        nodes.push_back(
            {joinPath(full, subdirs[k]), subdirs[k], current + 1, k + 1 == subdirs.size()});
    nodes_ = std::move(nodes);
    path_ = full;
    topItem = 0;
    // Assigned directly and not through focusItem(), so this step does not fire onFocus; callers
    // set the input line themselves.
    focused = current;
    setRange(static_cast<int>(nodes_.size()));
    return true;
}

std::string DirectoryTree::itemPath(int item) const {
    // An index outside the list falls back to the directory the tree shows.
    if (item < 0 || item >= static_cast<int>(nodes_.size())) return path_;
    return nodes_[static_cast<std::size_t>(item)].path;
}

// The first parameter is ignored. The input line and the scroll bar are created before the views
// that are handed a pointer to them.
ChDirDialog::ChDirDialog(std::uint16_t, std::uint16_t historyId)
    : Dialog(Rect(0, 0, dialogWidth, dialogHeight), "Change Directory") {
    options |= optionCentered;

    dirLine = new InputLine(Rect(3, 3, 42, 4), maxPathBytes);
    insert(dirLine);
    insert(new Label(Rect(2, 2, 19, 3), "Directory ~n~ame", dirLine));
    insert(new HistoryButton(Rect(42, 3, 45, 4), dirLine, historyId));

    auto* bar = new ScrollBar(Rect(42, 6, 43, 16));
    bar->growMode = 0;
    insert(bar);
    tree = new DirectoryTree(Rect(3, 6, 42, 16), bar);
    insert(tree);
    insert(new Label(Rect(2, 5, 19, 6), "Directory ~t~ree", tree));

    insert(new Button(Rect(45, 6, 56, 8), "O~K~", cmdOK, buttonDefault));
    // Sent as a broadcast, so handleEvent() can move the tree while the dialog stays open.
    insert(new Button(Rect(45, 9, 56, 11), "~C~hdir", cmdChdirButton, buttonBroadcast));
    insert(new Button(Rect(45, 12, 56, 14), "Cancel", cmdCancel, buttonNormal));

    tree->onFocus = [this] { focusChanged(); };
    const std::string cwd = currentDirectory();
    tree->setPath(cwd);
    dirLine->setText(cwd);
    dirLine->selectAll(false);
    selectFirst();
}

void ChDirDialog::focusChanged() {
    // Without the focus test, a focus change made by the program could overwrite what the user has
    // typed.
    if (tree->state & stateFocused) dirLine->setText(tree->itemPath(tree->focused));
}

void ChDirDialog::moveTree(const std::string& dir) {
    if (!tree->setPath(dir)) {
        invalidDirectory();
        return;
    }
    dirLine->setText(tree->path());
    if (!(dirLine->state & stateFocused)) dirLine->selectAll(false);
}

// A relative name is resolved against the directory shown in the tree, not the working directory
// of the process: with the tree at /usr, "lib" means /usr/lib. An empty line stands for the tree's
// directory.
std::string ChDirDialog::chosenDirectory() const {
    const std::string& text = dirLine->text();
    return text.empty() ? tree->path() : absolutePath(text, tree->path());
}

bool ChDirDialog::changeDirectory(const std::string& dir) {
    // The length test comes first, so chdir is not called for a path that is too long.
    if (pathTooLong(dir) || ::chdir(dir.c_str()) != 0) {
        invalidDirectory();
        return false;
    }
    return true;
}

void ChDirDialog::handleEvent(Event& event) {
    if (event.what == eventCommand && event.message.command == cmdOK && (state & stateModal)) {
        if (!changeDirectory(chosenDirectory())) {
            // Clearing the event keeps OK from reaching the base class, so the dialog stays open
            // for another try. On success the event goes on to Dialog::handleEvent().
            clearEvent(event);
            return;
        }
    } else if (event.what == eventBroadcast && event.message.command == cmdListItemSelected &&
               event.message.infoPtr == tree) {
        clearEvent(event);
        moveTree(tree->itemPath(tree->focused));
        return;
    } else if (event.what == eventBroadcast && event.message.command == cmdChdirButton) {
        clearEvent(event);
        moveTree(chosenDirectory());
        return;
    }
    Dialog::handleEvent(event);
}

// The dialog takes nothing from a data record and adds nothing to it; its result is the working
// directory.
void ChDirDialog::setData(DataRecord&) {}
void ChDirDialog::getData(DataRecord&) {}

}  // namespace platform
