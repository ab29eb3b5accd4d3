/*
 * Turns the editor's prompt codes into message boxes and modal dialogs and gives back the command
 * that closed them. standardEditorPrompt picks the box by code and reads its untyped info pointer
 * as the type that code calls for. For find and replace, the caller's data is bound to a record
 * that travels with the dialog, so the user's entries come back through the same structure. Where
 * nothing can be shown, the answer is cmdCancel, which callers take as a refusal.
 */
#include "editor/editor_dialogs.h"

#include <string>
#include <vector>

#include "editor/commands.h"
#include "editor/editor_prompt.h"
#include "editor/search_state.h"
#include "platform/button.h"
#include "platform/check_boxes.h"
#include "platform/desktop.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/history.h"
#include "platform/input_line.h"
#include "platform/label.h"
#include "platform/message_box.h"
#include "platform/program.h"

namespace editor {

namespace {

constexpr std::uint16_t errorOK = platform::messageError | platform::messageOK;  // 0x0401
constexpr std::uint16_t informationYesNoCancel =
    platform::messageInformation | platform::messageYesNoCancel;  // 0x0B02
// There is no Cancel button here: writeFile overwrites only on cmdYes, so every other answer
// leaves the disk file alone.
constexpr std::uint16_t warningYesNo =
    platform::messageWarning | platform::messageYes | platform::messageNo;

// The question box is this wide and high, and stands on the desktop's second row.
constexpr int confirmWidth = 40;
// The 8 in replaceConfirmBounds is 1 + this height, so the two must change together.
constexpr int confirmHeight = 7;

// The line is created first because both the label and the history button are given a pointer to
// it. The button takes the three columns right of the line: a line at {3, 3, 32, 4} puts it at
// {32, 3, 35, 4}, so the dialog must leave that room free.
platform::InputLine* insertTextLine(platform::Dialog& d, const platform::Rect& r,
                                    const platform::Rect& labelRect, const char* label,
                                    std::uint16_t historyId) {
    auto* line = new platform::InputLine(r, maxSearchTextLength);
    d.insert(line);
    d.insert(new platform::Label(labelRect, label, line));
    d.insert(new platform::HistoryButton({r.b.x, r.a.y, r.b.x + 3, r.b.y}, line, historyId));
    return line;
}

// Here info must be null or point to a std::string; null shows an empty name in place of %s.
std::uint16_t fileMessage(const char* text, void* info, std::uint16_t flags) {
    std::vector<platform::FormatArg> args;
    args.emplace_back(info != nullptr ? *static_cast<std::string*>(info) : std::string());
    return platform::messageBox(text, args, flags);
}

std::uint16_t runDialog(platform::Dialog* dialog, platform::DataRecord& record) {
    return platform::Program::application->executeDialog(dialog, &record);
}

// Room for any path the system takes; the dialog hands back the whole path anyway.
constexpr std::size_t fileNameRoom = 4095;

// The string is both the name first offered and the place where the chosen one arrives.
std::uint16_t runSaveAsDialog(std::string* fileName) {
    if (fileName == nullptr) return cmdCancel;
    auto* dialog = new platform::FileDialog("*.*", "Save file as", "~N~ame", platform::fileDialogOK,
                                            historySaveAsName);
    platform::DataRecord record;
    record.text(*fileName, fileNameRoom);
    const std::uint16_t result = runDialog(dialog, record);
    // Any other way of closing the dialog becomes cmdCancel, the one answer saveAs tests for
    // before it goes on to write.
    return result == platform::cmdFileDialogAccept ? result : std::uint16_t{cmdCancel};
}

// Only the line of the unpacked position matters, as the box is always centred across the desktop.
std::uint16_t confirmReplace(void* info) {
    platform::Desktop* desk = platform::Program::application->desktop;
    if (desk == nullptr) return cmdCancel;
    std::int16_t column = 0;
    std::int16_t line = 0;
    unpackScreenPosition(info, column, line);
    // The desktop's origin is passed in global coordinates so that the box's corner can be
    // compared with the cursor's screen line.
    const platform::Rect r = replaceConfirmBounds(desk->makeGlobal({0, 0}), desk->size, line);
    return platform::messageBox(r, "Replace this occurence?", {}, informationYesNoCancel);
}

}  // namespace

// The fields are bound in the order createFindDialog inserts their controls, text line before
// check boxes. Nothing but position links a field to its control, so reorder both or neither.
void FindDialogData::bind(platform::DataRecord& record) {
    record.text(searchText, maxSearchTextLength).word(options);
}

// Same rule as for find: both text lines in their order of insertion, then the check boxes' word.
void ReplaceDialogData::bind(platform::DataRecord& record) {
    record.text(searchText, maxSearchTextLength).text(newText, maxSearchTextLength).word(options);
}

platform::Rect replaceConfirmBounds(platform::Point deskOrigin, platform::Point deskSize,
                                    int cursorLine) {
    platform::Rect r(0, 1, confirmWidth, 1 + confirmHeight);
    r.move((deskSize.x - confirmWidth) / 2, 0);
    platform::Point corner = r.b + deskOrigin;
    corner.y += 1;
    // The box would cover the cursor's line: it goes two rows above the desktop's bottom.
    if (cursorLine <= corner.y) r.move(0, deskSize.y - 8 - 2);
    return r;
}

platform::Dialog* createFindDialog() {
    auto* d = new platform::Dialog({0, 0, 38, 12}, "Find");
    d->options |= platform::optionCentered;
    insertTextLine(*d, {3, 3, 32, 4}, {2, 2, 15, 3}, "~T~ext to find", historyFindText);
    d->insert(new platform::CheckBoxes({3, 5, 35, 7}, {"~C~ase sensitive", "~W~hole words only"}));
    d->insert(new platform::Button({14, 9, 24, 11}, "O~K~", cmdOK, platform::buttonDefault));
    d->insert(new platform::Button({26, 9, 36, 11}, "Cancel", cmdCancel, platform::buttonNormal));
    d->selectFirst();
    return d;
}

platform::Dialog* createReplaceDialog() {
    auto* d = new platform::Dialog({0, 0, 40, 16}, "Replace");
    d->options |= platform::optionCentered;
    // This shares the find dialog's history id, so a text searched for in one dialog is offered in
    // the other.
    insertTextLine(*d, {3, 3, 34, 4}, {2, 2, 15, 3}, "~T~ext to find", historyFindText);
    insertTextLine(*d, {3, 6, 34, 7}, {2, 5, 12, 6}, "~N~ew text", historyReplaceText);
    // The first two boxes keep the find dialog's order and the replace options follow, so the
    // shared options hold the same positions in both.
    d->insert(new platform::CheckBoxes({3, 8, 37, 12}, {"~C~ase sensitive", "~W~hole words only",
                                                        "~P~rompt on replace", "~R~eplace all"}));
    d->insert(new platform::Button({17, 13, 27, 15}, "O~K~", cmdOK, platform::buttonDefault));
    d->insert(new platform::Button({28, 13, 38, 15}, "Cancel", cmdCancel, platform::buttonNormal));
    d->selectFirst();
    return d;
}

std::uint16_t outOfMemoryMessage() {
    return platform::messageBox("Not enough memory for this operation.", {}, errorOK);
}

// The code decides what info must be: a std::string for the file prompts, FindDialogData or
// ReplaceDialogData for the search dialogs, a packed screen position for the replace question. The
// search dialogs use info without a null check, so their callers must pass a real structure.
std::uint16_t standardEditorPrompt(std::uint16_t code, void* info) {
    // Before the application exists no box can run; cmdCancel makes DocumentEditor::valid keep a
    // modified text open and saveAs stop before writing.
    if (platform::Program::application == nullptr) return cmdCancel;
    switch (code) {
        case promptOutOfMemory: return outOfMemoryMessage();
        case promptReadError: return fileMessage("Error reading file %s.", info, errorOK);
        case promptWriteError: return fileMessage("Error writing file %s.", info, errorOK);
        case promptCreateError: return fileMessage("Error creating file %s.", info, errorOK);
        case promptSaveModified:
            return fileMessage("%s has been modified. Save?", info, informationYesNoCancel);
        case promptChangedOnDisk:
            return fileMessage("File %s has changed on disk. Overwrite it?", info, warningYesNo);
        case promptSaveUntitled:
            return platform::messageBox("Save untitled file?", {}, informationYesNoCancel);
        case promptSaveAs: return runSaveAsDialog(static_cast<std::string*>(info));
        case promptFind: {
            auto* data = static_cast<FindDialogData*>(info);
            platform::DataRecord record;
            data->bind(record);
            return runDialog(createFindDialog(), record);
        }
        case promptSearchFailed:
            return platform::messageBox("Search string not found.", {}, errorOK);
        case promptReplace: {
            auto* data = static_cast<ReplaceDialogData*>(info);
            platform::DataRecord record;
            data->bind(record);
            return runDialog(createReplaceDialog(), record);
        }
        case promptReplaceConfirm: return confirmReplace(info);
        default: return cmdCancel;
    }
}

}  // namespace editor
