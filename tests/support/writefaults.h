#pragma once

#include "core/filestore.h"

#include <functional>

// Makes the file store's writes fail where a test says, for as long as this lives; until told,
// every write succeeds.
class WriteFaults
{
public:
    WriteFaults()
    {
        setWriteFaultHook([this](WriteStep step, int writeIndex) { return failing && failing(step, writeIndex); });
    }
    ~WriteFaults() { setWriteFaultHook({}); }
    WriteFaults(const WriteFaults &) = delete;
    WriteFaults &operator=(const WriteFaults &) = delete;

    // Every write fails at this step.
    void failAt(WriteStep failingStep)
    {
        failing = [failingStep](WriteStep step, int) { return step == failingStep; };
    }

    // True where the step, or the n-th chunk written, is to fail.
    std::function<bool(WriteStep step, int writeIndex)> failing;
};

// Makes reading files fail, for as long as this lives, while `failing` is set.
class ReadFaults
{
public:
    ReadFaults()
    {
        setReadFaultHook([this](const QString &) { return failing; });
    }
    ~ReadFaults() { setReadFaultHook({}); }
    ReadFaults(const ReadFaults &) = delete;
    ReadFaults &operator=(const ReadFaults &) = delete;

    bool failing = false;
};
