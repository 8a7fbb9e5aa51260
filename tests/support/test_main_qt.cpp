/*
 * Runs the tests with a QApplication, created only after the process is isolated; the process
 * folder is deleted on success and kept on failure.
 */
#include "TestEnvironment.h"

#include <QApplication>
#include <filesystem>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    qarn::test::IsolateProcess(argv[0]);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result == 0) {
        std::error_code ec;
        std::filesystem::remove_all(qarn::test::ProcessFolder(), ec);
    }
    return result;
}
