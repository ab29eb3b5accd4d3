// The real programs with --help, --version and an unknown option, started on a pseudo-terminal
// as a shell would start them: what reaches the terminal, standard error and the exit status,
// and the terminal's modes afterwards.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "banner_options.h"

namespace {

struct Outcome {
    int status = -1;
    std::string terminal;  // what the program wrote on its terminal (with CR LF line ends)
    std::string errors;    // its standard error, a pipe
    bool modesKept = false;
};

std::string drain(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        ssize_t got = read(fd, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return out;  // EIO once the terminal's other side is closed
        out.append(buf, static_cast<std::size_t>(got));
    }
}

// Runs the program with the terminal as its standard input and output.
Outcome runOnTerminal(const char* program, const std::vector<std::string>& args) {
    Outcome run;
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
    int errPipe[2];
    if (pipe(errPipe) != 0) return run;
    termios before{};
    tcgetattr(slave, &before);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(errPipe[1], 2);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        setenv("TERM", "xterm-256color", 1);
        execv(program, argv.data());
        _exit(127);
    }
    close(errPipe[1]);
    run.errors = drain(errPipe[0]);
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    termios after{};
    tcgetattr(slave, &after);
    run.modesKept = std::memcmp(&before, &after, sizeof before) == 0;
    close(slave);
    run.terminal = drain(master);
    close(master);
    return run;
}

std::string onTerminal(std::string text) {  // the terminal turns each LF into CR LF
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

struct Case {
    const char* program;
    std::vector<std::string> args;
    int status;
    std::string terminal;
    std::string errors;
};

TEST(ProgramOptions, AnswerWithoutTouchingTheTerminal) {
    const std::string lorapadUsage = app::usageText();
    const Case cases[] = {
        {LORAPAD_BINARY, {"--help"}, 0, onTerminal(lorapadUsage), ""},
        {LORAPAD_BINARY,
         {"notes.txt", "--version"},
         0,
         onTerminal(app::versionText(PROGRAM_VERSION)),
         ""},
        {LORAPAD_BINARY,
         {"notes.txt", "--bogus"},
         2,
         "",
         "lorapad: unknown option '--bogus'\n" + lorapadUsage},
        {LORAPAD_BINARY, {"-x", "--help"}, 2, "", "lorapad: unknown option '-x'\n" + lorapadUsage},
        {LORAPAD_BINARY, {"-h"}, 0, onTerminal(lorapadUsage), ""},
        {LORAPAD_BINARY, {"+3,x", "a"}, 2, "", "lorapad: unknown option '+3,x'\n" + lorapadUsage},
        // What came from outside cannot act on the terminal the message goes to.
        {LORAPAD_BINARY,
         {"--\x1b]2;owned\x07\x9b"},
         2,
         "",
         "lorapad: unknown option '--\\e]2;owned\\a\\x9b'\n" + lorapadUsage},
        // Standard input is the terminal: there is no text to read.
        {LORAPAD_BINARY,
         {"-"},
         2,
         "",
         "lorapad: '-' reads a text from standard input, which is a terminal here: give it a pipe "
         "or a file\n"},
        {BANNER_BINARY, {"--help"}, 0, onTerminal(banner::helpText()), ""},
        {BANNER_BINARY,
         {"-x", "--version", "--help"},
         0,
         onTerminal(banner::versionText(PROGRAM_VERSION)),
         ""},
    };
    for (const Case& c : cases) {
        std::string shown = c.program;
        for (const std::string& a : c.args) shown += " " + a;
        SCOPED_TRACE(shown);
        const Outcome run = runOnTerminal(c.program, c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.terminal, c.terminal);
        EXPECT_EQ(run.errors, c.errors);
        EXPECT_TRUE(run.modesKept);
    }
}

// Without a controlling terminal, and with neither standard input nor output one, there is no
// screen to run on: one line, status 1.
TEST(ProgramOptions, WithoutATerminalOneLineAndStatusOne) {
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();  // no controlling terminal
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        setenv("TERM", "xterm-256color", 1);
        execl(LORAPAD_BINARY, LORAPAD_BINARY, "notes.txt", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    const std::string errors = drain(err[0]);
    const std::string output = drain(out[0]);
    close(out[0]);
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(output, "");
    EXPECT_EQ(errors,
              "lorapad: no terminal to run on: standard input or output is not a terminal, and "
              "there is no controlling terminal\n");
}

}  // namespace
