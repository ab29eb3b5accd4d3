#pragma once
// DocumentEditor: a TextEditor bound to a file. Its buffer grows and shrinks in steps of
// bufferStep inside the memory manager's movable-block area, and it loads its file when built.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text_editor.h"

namespace editor {

// What a file looked like on disk when its text was loaded or last saved: another program that
// changes it changes one of these.
struct DiskStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t seconds = 0;  // modification time
    long nanoseconds = 0;

    static DiskStamp of(const struct stat& st);
    bool operator==(const DiskStamp&) const = default;
};

class DocumentEditor : public TextEditor {
public:
    // An empty name makes an untitled editor. A name is expanded to a full path (fullPath) and
    // loaded; isValid tells whether the buffer was had and the file read.
    DocumentEditor(const platform::Rect& bounds, platform::ScrollBar* horizontalScrollBar,
                   platform::ScrollBar* verticalScrollBar, PositionIndicator* indicator,
                   std::string_view name);
    ~DocumentEditor() override;

    void handleEvent(platform::Event& event) override;  // TextEditor's, then Save and Save as
    bool valid(std::uint16_t command) override;         // cmdValid: isValid; else may it close
    void doneBuffer() override;
    void initBuffer() override;  // a block of bufferStep bytes; bufferSize stays 0
    // Capacity := size rounded: 0 to bufferStep, above 61440 to maxTextLength, else up to a
    // multiple of bufferStep. The text behind the cursor and the saved undo bytes in front of
    // it move to the new end.
    bool setBufferSize(std::uint16_t size) override;
    void updateCommands() override;  // also Save and Save as

    // Reads fileName into the buffer: false (with its prompt, and an empty text) when the file
    // is missing, not a regular file, read-only, too large, or cannot be read in full. A file
    // with line feeds and no carriage return is held with CR LF line ends (unixLineEnds); an
    // empty one is a new text.
    bool loadFile();
    // Holds bytes from elsewhere (standard input) as a file with them would be held, marked
    // modified, since no file has them; one without a line end is written as a new text. False
    // (with the out-of-memory prompt, and an empty text) when they do not fit.
    bool loadUnsavedText(std::string_view bytes);

    bool save();
    bool saveAs();
    // Writes the text to fileName. Over a file that another program changed since (diskStamp)
    // it asks first; a read-only file is never written.
    bool writeFile();
    // The bytes a save writes: the text, with LF alone for a Unix text.
    std::vector<std::uint8_t> savedBytes() const;
    // Writes the text to a new recovery file (the name plus ".SAV", ".SAV.1" ...; in $HOME when
    // that fails; lorapad-untitled-K.SAV for an untitled text). `where` gets its path.
    bool writeRecoveryFile(std::string& where);

    // The capacity setBufferSize gives for a request.
    static std::uint16_t roundedCapacity(std::uint16_t size);
    // Whether a text that starts empty (untitled, a name with no file yet, an empty file) is
    // saved with LF line ends: in a UTF-8 locale, where files are Unix files; elsewhere CR LF.
    static bool newTextLineEnds();

    std::string fileName;  // full path; empty for an untitled text and the clipboard
    // Line ends are saved as LF alone: the file had LF line ends only, or the text started
    // empty in a UTF-8 locale (newTextLineEnds).
    bool unixLineEnds = false;
    // A save written in place failed part way: the file on disk is torn, and its backup holds
    // the last good contents, which the next save must not replace with the torn ones.
    bool diskCopyTorn = false;
    // The file as loaded or last saved; none for a text that has no file of its own yet, and
    // an empty stamp where the named file did not exist. A save over a file that no longer
    // matches it asks first.
    std::optional<DiskStamp> diskStamp;

private:
    // The last `length` bytes of the buffer as read: LF line ends alone are widened to CR LF
    // (unixLineEnds) and `held` gets the length so held. False, with the out-of-memory prompt,
    // when that does not fit.
    bool holdReadText(std::uint16_t length, std::uint16_t& held);
};

}  // namespace editor
