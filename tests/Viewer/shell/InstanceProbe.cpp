// A viewer start reduced to its single-instance part, for the two-process
// tests: shell_instance_probe <runtime folder> [start arguments...]
// The first instance prints "first" and then one line per message it is
// handed ("start <wParam> <lParam>" or "<message> <wParam> <lParam>"); a
// later start prints "second sent" or "second quiet" and ends.
#include "Viewer/shell/SingleInstance.h"
#include "Viewer/shell/core/StartLine.h"

#include <QCoreApplication>

#include <cstdio>
#include <span>

namespace {

struct PrintingHandler : qarn::shell::HandOffHandler {
    bool Ready() const override { return true; }
    int64_t Handle(const qarn::shell::HandOffMessage& message) override
    {
        if (message.message)
            std::printf("%u %d %d\n", *message.message, message.wParam, message.lParam);
        else
            std::printf("start %d %d\n", message.wParam, message.lParam);
        std::fflush(stdout);
        return 1;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    QCoreApplication app(argc, argv);
    const std::span<const char* const> arguments(argv + 2, static_cast<size_t>(argc - 2));
    std::optional<qarn::shell::HandOffMessage> start;
    if (const auto time = qarn::shell::ParseStartTime(qarn::shell::JoinStartArguments(arguments))) {
        const auto packed = qarn::shell::PackStartTime(*time);
        start = qarn::shell::HandOffMessage{std::nullopt, packed.wParam, packed.lParam};
    }
    PrintingHandler handler;
    qarn::shell::SingleInstance instance(argv[1], handler);
    if (instance.Role() != qarn::shell::InstanceRole::First) {
        const bool sent = qarn::shell::HandOverStart(instance.SocketPath(), start, qarn::platform::SystemClock());
        std::printf("second %s\n", sent ? "sent" : "quiet");
        return 0;
    }
    if (!instance.Error().empty()) {
        std::printf("error %s\n", instance.Error().c_str());
        return 1;
    }
    std::printf("first\n");
    std::fflush(stdout);
    return app.exec();
}
