#pragma once
// The file dialog: a name line with its history, the directory shown as a list in columns
// (subdirectories with a trailing "/", ".." to go up, then the files that match the wildcard),
// an information pane on the focused entry, and an accept button (OK or Open, command
// cmdFileDialogAccept) beside Cancel.
//
// The dialog starts in the working directory and never changes it: a relative name is taken
// against the directory shown. Accepting (the accept button, Enter in the name line, or Enter
// or a double click on a file in the list) looks at the name line:
//   - empty: nothing happens;
//   - a full path too long for the system: an Error box "File name too long.";
//   - a last component with a wildcard that names nothing existing: the list shows that
//     directory with that wildcard;
//   - an existing directory (or a name ending in "/"): the list shows that directory;
//   - anything else, existing or not: the dialog ends with cmdFileDialogAccept.
// A directory that cannot be read gets an Error box "Invalid directory." and the list stays as
// it was. Enter or a double click on a directory in the list enters it. As the focus moves in
// the list, the name line follows it: a file's name, or a directory's name with "/" and the
// wildcard.
//
// Data: one text field, shown in the name line on entry; on accept it receives the full path
// (absolute, "." and ".." resolved textually, case kept), whole, whatever the field's
// maxLength: a cut path would name another file.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/file_list.h"
#include "platform/list_viewer.h"

namespace platform {

class Button;
class InputLine;

// Option bits of the file dialog.
enum : std::uint16_t {
    fileDialogOK = 0x0001,    // an "O~K~" accept button
    fileDialogOpen = 0x0002,  // an "~O~pen" accept button; the default when present
};

// The directory listing of a file dialog. It exchanges no dialog data.
class FileListViewer : public ListViewer {
public:
    FileListViewer(const Rect& bounds, ScrollBar* scrollBar);

    std::string getText(int item, int maxLength) override;
    void focusItem(int item) override;

    void newList(std::vector<FileEntry> entries);
    const std::vector<FileEntry>& entries() const { return entries_; }
    const FileEntry* focusedEntry() const;

    // Told after every change of the focused item.
    std::function<void()> onFocus;

protected:
    // Names shown as the locale says.
    void drawItemText(DrawBuffer& b, int x, int item, int indent, int width,
                      std::uint8_t color) override;

private:
    std::vector<FileEntry> entries_;
};

// Two rows on the focused entry: its full path (shortened at the front where it does not
// fit), then its size in bytes and its date as YYYY-MM-DD HH:MM. Palette: 1 the pane.
class FileInfoPane : public View {
public:
    explicit FileInfoPane(const Rect& bounds);

    void draw() override;
    Palette getPalette() const override;
    void setEntry(const std::string& fullPath, const FileEntry* entry);

    const std::string& pathText() const { return path_; }
    const std::string& detailText() const { return detail_; }

private:
    std::string path_;
    std::string detail_;
};

class FileDialog : public Dialog {
public:
    FileDialog(std::string wildcard, std::string title, std::string nameLabel,
               std::uint16_t options, std::uint16_t historyId);

    void handleEvent(Event& event) override;
    void getData(DataRecord& rec) override;

    // Shows another directory and wildcard; false (and an "Invalid directory." box when told
    // to) when the directory cannot be read, the list then staying as it was.
    bool readDirectory(const std::string& dir, const std::string& pattern, bool complain = true);
    // Acts on the name line as an accept does; true when the dialog should end.
    bool acceptName();

    const std::string& directory() const { return directory_; }
    const std::string& wildcard() const { return wildcard_; }
    // The full path chosen by the last successful accept.
    const std::string& fileName() const { return fileName_; }

    InputLine* nameLine = nullptr;
    FileListViewer* fileList = nullptr;
    FileInfoPane* infoPane = nullptr;

private:
    void focusChanged();
    void showName(const std::string& text);

    std::string directory_;
    std::string wildcard_;
    std::string fileName_;
};

}  // namespace platform
