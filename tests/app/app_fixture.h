#pragma once
// The whole application on a headless terminal, in a fresh directory that is the working
// directory while it lives, with the editor's program-wide state reset; and a check of the
// screen against a full redraw.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/editor_application.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/utf8.h"

#include "../support/editor_globals.h"
#include "../support/temp_dir.h"

namespace app_test {

struct AppSession {
    test_support::TempDir scratch;
    test_support::WorkingDirectory cwd{scratch.path()};
    test_support::EditorGlobals globals;
    platform::HeadlessBackend term;
    std::unique_ptr<app::EditorApplication> app;
    std::filesystem::path dir = scratch.path();

    explicit AppSession(platform::Point size = {80, 25})
        : term(size), app(std::make_unique<app::EditorApplication>(term)) {}
    ~AppSession() { app.reset(); }
    AppSession(const AppSession&) = delete;
    AppSession& operator=(const AppSession&) = delete;

    void run() { app->run(); }
    // The files of a command line, as `lorapad ARGS...` opens them, with `input` as the text
    // that standard input gave.
    void startWith(const std::vector<std::string_view>& args, std::string input = {}) {
        const app::CommandLine line = app::parseCommandLine(args);
        EXPECT_EQ(line.action, app::CommandLine::Action::edit) << line.error;
        app->openAtStart(line.files, std::move(input));
    }
    bool shows(std::string_view text) const {
        return term.screenText().find(text) != std::string::npos;
    }
    // Visible editor windows but the clipboard's, front to back.
    std::vector<editor::EditorWindow*> editors() const {
        std::vector<editor::EditorWindow*> out;
        for (platform::Window* w : app->windowsFrontToBack())
            if (auto* e = dynamic_cast<editor::EditorWindow*>(w); e && e != app->clipboardWindow)
                out.push_back(e);
        return out;
    }
};

struct HeadlessApp : ::testing::Test, AppSession {};

inline std::string gridRow(const platform::ScreenBuffer& s, int y) {
    std::string row;
    for (int x = 0; x < s.size().x; ++x) platform::appendUtf8(row, s.at(x, y).ch);
    return row + '|';
}

// The rows where the screen as drawn differs (in a glyph or a colour) from a full redraw into
// a cleared buffer; empty when they agree. The redrawn screen stays, so a next step starts from
// a sound screen.
inline std::string differenceFromFullRedraw(platform::Program& app) {
    platform::ScreenBuffer& s = app.screen();
    platform::ScreenBuffer drawn = s;
    platform::Point n = s.size();
    for (int y = 0; y < n.y; ++y)
        for (int x = 0; x < n.x; ++x) s.at(x, y) = platform::Cell{'?', 0xEE};
    app.redrawScreen();
    std::ostringstream out;
    for (int y = 0; y < n.y; ++y) {
        bool same = true;
        for (int x = 0; x < n.x; ++x) same = same && drawn.at(x, y) == s.at(x, y);
        if (!same)
            out << "row " << y << " drawn   " << gridRow(drawn, y) << "\n       redrawn "
                << gridRow(s, y) << '\n';
    }
    return out.str();
}

}  // namespace app_test
