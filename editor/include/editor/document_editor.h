#pragma once
// DocumentEditor: a TextEditor bound to a file. Its buffer grows and shrinks in steps of
// bufferStep inside the memory manager's movable-block area, and it loads its file when built.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/recovery_schedule.h"
#include "editor/text_editor.h"

namespace editor {

struct RecoveryText;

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

// The k-th name of a recovery file series for a last component `base`: base.SAV, base.SAV.1 ...,
// or (numbered) base1.SAV, base2.SAV ...; base is cut (at a character boundary in a UTF-8 locale)
// so that the name fits the system's limit for one component.
std::string recoveryFileName(std::string_view base, bool numbered, int k);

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
    // that fails; lorapad-untitled-K.SAV for an untitled text), never over an existing file.
    // `where` gets its path.
    bool writeRecoveryFile(std::string& where);

    // Timed recovery (recovery_store.h), driven by the application's idle loop. recoveryDue
    // gives when this text's copy is next due on the clock `now` comes from: none while the text
    // needs none (not modified, the clipboard, no store), and a copy it has then goes.
    // keepRecoveryCopy writes the copy, or deletes it where the text is back to what its file
    // holds; it shows nothing, and a failure is tried again later.
    std::optional<std::uint64_t> recoveryDue(std::uint64_t now);
    void keepRecoveryCopy(std::uint64_t now);
    void discardRecoveryCopy();  // after a save, and the user's No
    // The copy's text, line ends and kind, marked modified; the file on disk is untouched and
    // the first save asks if it changed after the text the copy came from was loaded. False
    // (with the out-of-memory prompt) when it does not fit.
    bool restoreText(const RecoveryText& text);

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
    // What the text held when loaded or last saved (its length and a hash of it, as a save
    // writes it); none where that is not known.
    struct Digest {
        std::size_t length = 0;
        std::size_t hash = 0;
        bool operator==(const Digest&) const = default;
        static Digest of(const std::vector<std::uint8_t>& bytes);
    };
    std::optional<Digest> cleanDigest;
    std::string recoveryCopy;  // the name of the text's copy in the store; empty while none
    RecoverySchedule recoverySchedule;

private:
    // The `length` bytes at the buffer's end become the text, each LF widened to CR LF when
    // `widen`; false (with the out-of-memory prompt, and an empty text) when it does not fit.
    bool takeText(std::uint16_t length, bool widen);
};

}  // namespace editor
