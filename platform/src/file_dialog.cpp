/*
 * Lets the user pick a file by typing a name or walking a directory list. The list, the name line
 * and the info pane are tied together by focusChanged, which runs whenever the list focuses an
 * item. A chosen item or an accept command ends in acceptName, which either moves to another
 * directory or pattern and keeps the dialog open, or stores the full path in fileName_ and lets
 * the modal run end. getData then copies that path out. directory_ and wildcard_ describe the list
 * on show and change together in readDirectory.
 */
#include "platform/file_dialog.h"

#include <utility>

#include "platform/button.h"
#include "platform/commands.h"
#include "platform/dialog_data.h"
#include "platform/frame.h"
#include "platform/history.h"
#include "platform/input_line.h"
#include "platform/label.h"
#include "platform/message_box.h"
#include "platform/scroll_bar.h"
#include "platform/text_width.h"

namespace platform {
namespace {

constexpr int dialogWidth = 60;
constexpr int dialogHeight = 20;

void errorBox(std::string_view text) { messageBox(text, {}, messageError | messageOK); }

}  // namespace

FileListViewer::FileListViewer(const Rect& bounds, ScrollBar* scrollBar)
    : ListViewer(bounds, 2, nullptr, scrollBar) {}

std::string FileListViewer::getText(int item, int maxLength) {
    if (item < 0 || item >= static_cast<int>(entries_.size())) return {};
    const FileEntry& e = entries_[static_cast<std::size_t>(item)];
    std::string text = e.directory ? e.name + "/" : e.name;
    // A negative maxLength means no cut; drawItemText passes -1 and lets moveText do the clipping
    // by width.
    if (maxLength >= 0)
        text.resize(fitBytes(localeKind(), text, static_cast<std::size_t>(maxLength)));
    return text;
}

void FileListViewer::drawItemText(DrawBuffer& b, int x, int item, int indent, int width,
                                  std::uint8_t color) {
    b.moveText(localeKind(), x, getText(item, -1), color, width, indent);
}

void FileListViewer::focusItem(int item) {
    ListViewer::focusItem(item);
    if (onFocus) onFocus();
}

void FileListViewer::newList(std::vector<FileEntry> entries) {
    entries_ = std::move(entries);
    // Reset first, so that an index from the old list is not carried into a shorter new one.
    focused = topItem = 0;
    setRange(static_cast<int>(entries_.size()));
}

// The pointer leads into entries_ and holds only until the next newList.
const FileEntry* FileListViewer::focusedEntry() const {
    if (focused < 0 || focused >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[static_cast<std::size_t>(focused)];
}

FileInfoPane::FileInfoPane(const Rect& bounds) : View(bounds) {}

Palette FileInfoPane::getPalette() const { return {"\x1F", 1}; }

void FileInfoPane::setEntry(const std::string& fullPath, const FileEntry* entry) {
    path_ = fullPath;
    detail_.clear();
    if (entry) detail_ = std::to_string(entry->size) + " bytes  " + formatFileTime(entry->modified);
    drawView();
}

void FileInfoPane::draw() {
    const std::uint8_t color = getColor(1);
    for (int y = 0; y < size.y; ++y) {
        DrawBuffer b;
        b.moveChar(0, ' ', color, size.x);
        if (y == 0) b.moveText(localeKind(), 1, Frame::fitTitle(path_, size.x - 2), color);
        // The detail is cut by bytes, while the path goes through fitTitle, which measures
        // columns. The max keeps a pane narrower than two columns from turning into a huge
        // unsigned length.
        if (y == 1)
            b.moveStr(1, detail_.substr(0, static_cast<std::size_t>(std::max(0, size.x - 2))),
                      color);
        writeLine(0, y, size.x, 1, b);
    }
}

FileDialog::FileDialog(std::string wildcard, std::string caption, std::string nameLabel,
                       std::uint16_t opts, std::uint16_t historyId)
    : Dialog(Rect(0, 0, dialogWidth, dialogHeight), std::move(caption)),
      wildcard_(std::move(wildcard)) {
    options |= optionCentered;

    // Subviews are kept in the order of insertion, so selectFirst at the end tries the name line
    // before the others.
    nameLine = new InputLine(Rect(3, 3, 43, 4), maxPathBytes);
    insert(nameLine);
    insert(new Label(Rect(2, 2, 4 + cstrLen(nameLabel), 3), nameLabel, nameLine));
    insert(new HistoryButton(Rect(43, 3, 46, 4), nameLine, historyId));

    auto* bar = new ScrollBar(Rect(3, 16, 46, 17));
    bar->growMode = 0;
    insert(bar);
    fileList = new FileListViewer(Rect(3, 6, 46, 16), bar);
    insert(fileList);
    insert(new Label(Rect(2, 5, 10, 6), "~F~iles", fileList));

    const bool open = (opts & fileDialogOpen) != 0;
    // Without an Open button OK is shown even if not asked for, so one accept button is there in
    // either case. With both, the rows are 3 for Open, 6 for OK and 9 for Cancel.
    const bool ok = (opts & fileDialogOK) != 0 || !open;
    int y = 3;
    if (open) {
        insert(new Button(Rect(47, y, 58, y + 2), "~O~pen", cmdFileDialogAccept, buttonDefault));
        y += 3;
    }
    if (ok) {
        insert(new Button(Rect(47, y, 58, y + 2), "O~K~", cmdFileDialogAccept,
                          open ? buttonNormal : buttonDefault));
        y += 3;
    }
    insert(new Button(Rect(47, y, 58, y + 2), "Cancel", cmdCancel, buttonNormal));

    infoPane = new FileInfoPane(Rect(1, 17, dialogWidth - 1, 19));
    insert(infoPane);

    // Hooked up once infoPane exists, because focusChanged writes to it.
    fileList->onFocus = [this] { focusChanged(); };
    directory_ = currentDirectory();
    // A start directory that cannot be read leaves the list empty without an error box.
    readDirectory(directory_, wildcard_, false);
    selectFirst();
}

void FileDialog::focusChanged() {
    const FileEntry* e = fileList->focusedEntry();
    if (!e) {
        infoPane->setEntry(joinPath(directory_, wildcard_), nullptr);
        return;
    }
    // absolutePath resolves "..", so in /a/b the pane shows /a for that entry.
    infoPane->setEntry(absolutePath(e->name, directory_), e);
    if (fileList->state & stateFocused)
        showName(e->directory ? e->name + "/" + wildcard_ : e->name);
}

void FileDialog::showName(const std::string& text) {
    nameLine->setText(text);
    if (!(nameLine->state & stateFocused)) nameLine->selectAll(false);
}

bool FileDialog::readDirectory(const std::string& dir, const std::string& pattern, bool complain) {
    std::vector<FileEntry> list;
    // Read into a local list, so on failure the old directory, pattern and entries all stay.
    if (!readFileList(dir, pattern, list)) {
        if (complain) errorBox("Invalid directory.");
        return false;
    }
    directory_ = dir;
    wildcard_ = pattern;
    fileList->newList(std::move(list));
    return true;
}

// Returns true only when fileName_ has been set. False covers an empty or refused name as well as
// a successful change of directory or pattern; in each case the dialog stays open.
bool FileDialog::acceptName() {
    const std::string text = nameLine->text();
    if (text.empty()) return false;
    const std::string full = absolutePath(text, directory_);
    if (pathTooLong(full)) {
        errorBox("File name too long.");
        return false;
    }
    const std::string last(lastComponent(full));
    // A name that exists is that name, whatever characters it holds.
    if (hasWildcard(last) && !pathExists(full)) {
        // readDirectory has stored the new pattern in wildcard_ by the time it is shown.
        if (readDirectory(parentPath(full), last)) showName(wildcard_);
        return false;
    }
    // The slash is looked for in text because absolutePath drops it from full. A name typed as
    // "new/" is thus taken as a directory even if it does not exist, and readDirectory decides.
    if (text.back() == '/' || isDirectory(full)) {
        if (readDirectory(full, wildcard_)) showName(wildcard_);
        return false;
    }
    fileName_ = full;
    return true;
}

void FileDialog::handleEvent(Event& event) {
    if (event.what == eventBroadcast && event.message.command == cmdListItemSelected &&
        event.message.infoPtr == fileList) {
        clearEvent(event);
        const FileEntry* e = fileList->focusedEntry();
        if (!e) return;
        if (e->directory) {
            // absolutePath builds a new string, which matters because the refill replaces the
            // entries e points into; e must not be used after this call.
            readDirectory(absolutePath(e->name, directory_), wildcard_);
        } else {
            // A chosen file goes the same way as a typed name, through acceptName.
            nameLine->setText(e->name);
            if ((state & stateModal) && acceptName()) endModal(cmdFileDialogAccept);
        }
        return;
    }
    Dialog::handleEvent(event);
    if (event.what == eventCommand && event.message.command == cmdFileDialogAccept) {
        clearEvent(event);
        if ((state & stateModal) && acceptName()) endModal(cmdFileDialogAccept);
    }
}

void FileDialog::getData(DataRecord& rec) {
    rec.rewind();
    const DataRecord::TextField* f = rec.nextText();
    // Without an accepted name the caller's string keeps its value.
    if (f && !fileName_.empty()) *f->value = fileName_;
}

}  // namespace platform
