#pragma once

#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

// Fails a test that waits forever instead of hanging the run: a read that blocks in the kernel
// (a FIFO without a writer) lets no timer of the test fire, so the alarm's handler ends the
// process with the name of the test that hung. Held for the length of one test.
class TimeLimit
{
public:
    explicit TimeLimit(unsigned seconds)
    {
        std::snprintf(s_message, sizeof s_message, "FAIL!  : %s(%s) still running after %u s: hung\n",
                      QTest::currentTestFunction(), QTest::currentDataTag() ? QTest::currentDataTag() : "",
                      seconds);
        std::signal(SIGALRM, &TimeLimit::expired);
        ::alarm(seconds);
    }
    ~TimeLimit() { ::alarm(0); }
    TimeLimit(const TimeLimit &) = delete;
    TimeLimit &operator=(const TimeLimit &) = delete;

private:
    static void expired(int)
    {
        const ssize_t written = ::write(STDERR_FILENO, s_message, std::strlen(s_message));
        static_cast<void>(written);
        ::_exit(1);
    }
    static inline char s_message[512];
};
