#pragma once
// What the main view's tests play and how they wait: small generated
// archives of the first hour of 5 January 2024 (176 x 144 pictures at 1
// frame a second, two files an hour of two minutes each, the third
// camera's files protected by "1234"), and a wait that runs the event loop.

#include "tools/qsfgen/ArchiveGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace qarn::test {

inline qsfgen::SamplePlan SmallSamplePlan(const std::filesystem::path& drive, int cameras)
{
    qsfgen::GeneratorOptions options;
    options.drive = drive;
    options.cameras = cameras;
    options.hours = 1;
    options.width = 176;
    options.height = 144;
    options.minutesPerFile = 2;
    return qsfgen::PlanSample(options);
}

// Use under ASSERT_NO_FATAL_FAILURE.
inline void WriteSample(const qsfgen::SamplePlan& plan)
{
    qsfgen::GeneratorReport report;
    std::string error;
    ASSERT_TRUE(qsfgen::GenerateArchive(plan, "", 2, report, error)) << error;
}

// Runs the event loop until the condition holds or the time is up.
inline bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace qarn::test
