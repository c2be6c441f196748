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
