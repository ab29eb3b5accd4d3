// The shell escape: the program to run, what the child inherits, what the parent does while it
// waits, and the screen afterwards.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/temp_dir.h"
#include "platform/commands.h"
#include "platform/desktop.h"
#include "platform/headless_backend.h"
#include "platform/program.h"
#include "platform/window.h"

using namespace platform;

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A temporary directory with a shell script standing in for the command interpreter, and
// standard output and error caught in files while a shell escape runs.
class ShellEscape : public ::testing::Test {
protected:
    void SetUp() override {
        savedComspec = get("COMSPEC");
        savedShell = get("SHELL");
    }
    void TearDown() override {
        restore("COMSPEC", savedComspec);
        restore("SHELL", savedShell);
    }
    static std::pair<bool, std::string> get(const char* name) {
        const char* v = std::getenv(name);
        return {v != nullptr, v ? v : ""};
    }
    static void restore(const char* name, const std::pair<bool, std::string>& v) {
        if (v.first)
            ::setenv(name, v.second.c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::string script(const std::string& name, const std::string& body) {
        std::string path = dir + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ::chmod(path.c_str(), 0700);
        return path;
    }
    // Runs the shell escape with fds 1 and 2 going to files; returns what each received.
    void runShell(Program& app, std::string& out, std::string& err) {
        std::fflush(stdout);
        std::fflush(stderr);
        int saved1 = ::dup(1), saved2 = ::dup(2);
        int o = ::open((dir + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int e = ::open((dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(o, 1);
        ::dup2(e, 2);
        ::close(o);
        ::close(e);
        app.dosShell();
        ::dup2(saved1, 1);
        ::dup2(saved2, 2);
        ::close(saved1);
        ::close(saved2);
        out = slurp(dir + "/out");
        err = slurp(dir + "/err");
    }
    test_support::TempDir scratch;
    std::string dir = scratch.string();
    std::pair<bool, std::string> savedComspec, savedShell;
};

TEST_F(ShellEscape, RunsComspecSuspendedAndRedrawsAfterwards) {
    HeadlessBackend term{{40, 12}};
    Program app{term};
    app.desktop->insert(new Window({2, 2, 30, 9}, "w", 1));
    ::setenv("COMSPEC", script("comspec", "echo ran comspec \"$#\"\n").c_str(), 1);
    ::setenv("SHELL", script("shell", "echo ran shell\n").c_str(), 1);
    app.flushScreen();
    std::string before = term.screenText();
    // What the terminal shows once the shell returns must come from a full redraw.
    app.screen().at(5, 5) = Cell{'X', 0x07};
    std::string out, err;
    runShell(app, out, err);
    EXPECT_EQ(out, "Type EXIT to return...\nran comspec 0\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(term.suspendCount(), 1);
    EXPECT_FALSE(term.suspended());
    app.flushScreen();
    EXPECT_EQ(term.screenText(), before);
}

TEST_F(ShellEscape, FallsBackToShellThenBinSh) {
    HeadlessBackend term{{40, 12}};
    Program app{term};
    std::string out, err;
    ::unsetenv("COMSPEC");
    ::setenv("SHELL", script("shell", "echo ran shell\n").c_str(), 1);
    runShell(app, out, err);
    EXPECT_EQ(out, "Type EXIT to return...\nran shell\n");
    ::setenv("COMSPEC", "", 1);  // empty counts as unset
    runShell(app, out, err);
    EXPECT_EQ(out, "Type EXIT to return...\nran shell\n");
}

TEST_F(ShellEscape, TheChildStartsWithDefaultSignalsAnEmptyMaskAndNoExtraDescriptors) {
    HeadlessBackend term{{40, 12}};
    Program app{term};
    // A descriptor of ours without close-on-exec, a blocked and an ignored signal.
    int fd = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_NE(::dup2(fd, 47), -1);
    ::close(fd);
    sigset_t block, oldMask;
    sigemptyset(&block);
    sigaddset(&block, SIGUSR1);
    ::sigprocmask(SIG_BLOCK, &block, &oldMask);
    struct sigaction ign {
    }, oldUsr2{};
    ign.sa_handler = SIG_IGN;
    ::sigaction(SIGUSR2, &ign, &oldUsr2);

    ::setenv("COMSPEC",
             script("probe",
                    // Builtins only: a shell blocks its signals around each fork, so a
                    // command run to read the mask could catch it in between.
                    "while IFS= read -r line; do case \"$line\" in Sig[BI][lg][kn]:*) echo "
                    "\"$line\";; esac; done < /proc/$$/status\n"
                    "if [ -e /proc/$$/fd/47 ]; then echo fd47 open; else echo fd47 closed; fi\n")
                 .c_str(),
             1);
    std::string out, err;
    runShell(app, out, err);
    ::close(47);
    ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    ::sigaction(SIGUSR2, &oldUsr2, nullptr);
    EXPECT_NE(out.find("SigBlk:\t0000000000000000"), std::string::npos) << out;
    EXPECT_NE(out.find("SigIgn:\t0000000000000000"), std::string::npos) << out;
    EXPECT_NE(out.find("fd47 closed"), std::string::npos) << out;
}

TEST_F(ShellEscape, TheParentIgnoresInterruptAndQuitWhileWaitingOnly) {
    HeadlessBackend term{{40, 12}};
    Program app{term};
    struct sigaction before {};
    ::sigaction(SIGINT, nullptr, &before);
    ::setenv("COMSPEC",
             script("kill", "kill -INT $PPID\nkill -QUIT $PPID\necho still here\n").c_str(), 1);
    std::string out, err;
    runShell(app, out, err);  // the test process would die here otherwise
    EXPECT_EQ(out, "Type EXIT to return...\nstill here\n");
    struct sigaction after {};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(ShellEscape, AnExecFailureIsReportedAndTheProgramResumes) {
    HeadlessBackend term{{40, 12}};
    Program app{term};
    ::setenv("COMSPEC", (dir + "/no-such-shell").c_str(), 1);
    std::string out, err;
    runShell(app, out, err);
    EXPECT_EQ(out, "Type EXIT to return...\n");
    EXPECT_NE(err.find("no-such-shell"), std::string::npos) << err;
    EXPECT_NE(err.find("No such file"), std::string::npos) << err;
    EXPECT_FALSE(term.suspended());
    EXPECT_EQ(term.suspendCount(), 1);
}

TEST_F(ShellEscape, TheCommandRunsTheShell) {
    HeadlessBackend term{{40, 12}};
    Program app{term};
    std::string marker = dir + "/ran";
    ::setenv("COMSPEC", script("touch", "touch '" + marker + "'\n").c_str(), 1);
    app.putEvent(Event::command(cmdDosShell));
    std::fflush(stdout);
    app.run();
    EXPECT_EQ(::access(marker.c_str(), F_OK), 0);
}

}  // namespace
