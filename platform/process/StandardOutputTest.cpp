#include "platform/process/StandardOutput.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace tf {
namespace {

// Runs `body` in a child process whose standard output is a pipe (fully
// buffered, as pipes are by default) and which ends without flushing; gives
// what reached the pipe.
std::string writtenByChild(const std::function<void()>& body)
{
    int ends[2];
    if (pipe(ends) != 0)
        return "no pipe";
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        std::setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
        body();
        _exit(0); // leaves stdio's buffers unwritten
    }
    close(ends[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return out;
}

// Long outputs are shown by their size and their start only.
std::string shown(const std::string& text)
{
    return std::to_string(text.size()) + " bytes: \"" + text.substr(0, 20) + (text.size() > 20 ? "…" : "") + "\"";
}

TEST(StandardOutputTest, EachLineIsWrittenWhenItEnds)
{
    struct Case {
        const char* name;
        std::function<void()> body;
        std::string written;
    };
    const Case cases[] = {
        {"fully buffered", [] { std::fputs("one\ntw", stdout); }, ""},
        {"line-buffered", [] { lineBufferStandardOutput(); std::fputs("one\ntw", stdout); }, "one\n"},
        {"lines longer than a buffer",
            [] {
                lineBufferStandardOutput();
                std::fputs((std::string(3 * BUFSIZ, 'x') + "\ny").c_str(), stdout);
            },
            std::string(3 * BUFSIZ, 'x') + "\n"},
        {"text buffered before the switch comes first",
            [] {
                std::fputs("before ", stdout);
                lineBufferStandardOutput();
                std::fputs("after\n", stdout);
            },
            "before after\n"},
    };
    for (const Case& c : cases) {
        const std::string written = writtenByChild(c.body);
        EXPECT_TRUE(written == c.written) << c.name << ": wrote " << shown(written) << ", wanted " << shown(c.written);
    }
}

} // namespace
} // namespace tf
