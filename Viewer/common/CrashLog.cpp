#include "Viewer/common/CrashLog.h"

#include "Platform/ThreadStart.h"
#include "Platform/Volumes.h"
#include "Viewer/common/SignalSafeText.h"
#include "Viewer/common/UtcOffsetTable.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
constexpr int kMaxFrames = 64;

// Everything the handler needs is settled when it is installed. The handler
// runs on the alternate signal stack of the failing thread, which every
// thread started through StartThread has, and so has the installing thread.
char g_logPath[4096];
UtcOffsetTable g_utcOffsets;

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGSYS: return "SIGSYS";
    default: return "signal";
    }
}

bool HasFaultAddress(int signal)
{
    return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

// "MM/DD/YYYY hh:mm:ss \n" in local time, with the offset in force now taken
// from the table prepared at install (localtime is not safe in a signal
// handler).
void AddLocalTime(SignalSafeText& line)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t local = static_cast<int64_t>(now.tv_sec) + g_utcOffsets.OffsetAt(now.tv_sec);
    int64_t days = local / 86400;
    int64_t seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Civil date of a day count since 1970-01-01 (proleptic Gregorian).
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);

    line.AddDecimal(static_cast<uint64_t>(month), 2).Add("/").AddDecimal(static_cast<uint64_t>(day), 2).Add("/");
    line.AddDecimal(static_cast<uint64_t>(year), 4).Add(" ");
    line.AddDecimal(static_cast<uint64_t>(seconds / 3600), 2).Add(":");
    line.AddDecimal(static_cast<uint64_t>(seconds / 60 % 60), 2).Add(":");
    line.AddDecimal(static_cast<uint64_t>(seconds % 60), 2).Add(" \n");
}

void AddRegisters(SignalSafeText& line, const void* context)
{
#if defined(__x86_64__)
    const auto* registers = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
    const struct {
        const char* name;
        int index;
    } shown[] = {{"RIP=", REG_RIP}, {" RSP=", REG_RSP}, {" RBP=", REG_RBP}, {" RAX=", REG_RAX},
                 {" RBX=", REG_RBX}, {" RCX=", REG_RCX}, {" RDX=", REG_RDX}, {" RSI=", REG_RSI},
                 {" RDI=", REG_RDI}, {" EFL=", REG_EFL}};
    for (const auto& r : shown)
        line.Add(r.name).AddHex(static_cast<uint64_t>(registers[r.index]));
#else
    (void)context;
    line.Add("unavailable");
#endif
}

// Each line is built and written on its own, so a deep stack never
// overflows a buffer.
void WriteRecord(int fd, int signal, const siginfo_t* info, const void* context)
{
    SignalSafeText header;
    header.Add(" \nQARNViewer Crash Output:");
    AddLocalTime(header);
    header.WriteTo(fd);

    SignalSafeText reason;
    reason.Add("\t Fault Reason: ").Add(SignalName(signal)).Add(" (signal ").AddDecimal(static_cast<uint64_t>(signal));
    reason.Add(", code ");
    if (info->si_code < 0)
        reason.Add("-").AddDecimal(static_cast<uint64_t>(-static_cast<int64_t>(info->si_code)));
    else
        reason.AddDecimal(static_cast<uint64_t>(info->si_code));
    reason.Add(")");
    if (HasFaultAddress(signal))
        reason.Add(" at ").AddHex(reinterpret_cast<uintptr_t>(info->si_addr));
    reason.Add(" \n").WriteTo(fd);

    SignalSafeText registers;
    registers.Add("\t Register String: ");
    AddRegisters(registers, context);
    registers.Add(" \n").WriteTo(fd);

    SignalSafeText stackHeader;
    stackHeader.Add("\t Stack Trace: \n").WriteTo(fd);
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    for (int i = 0; i < count; ++i) {
        SignalSafeText frame;
        frame.Add("\t ").AddHex(reinterpret_cast<uintptr_t>(frames[i])).Add(" \n").WriteTo(fd);
    }
}

void OnFatalSignal(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    if (g_logPath[0] != '\0') {
        const int fd = ::open(g_logPath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            WriteRecord(fd, signal, info, context);
            ::fsync(fd);
            ::close(fd);
        }
    }
    errno = savedErrno;
    // SA_RESETHAND has put the default action back: the signal raised here is
    // delivered when the handler returns and ends the process as before.
    ::raise(signal);
}

} // namespace

int InstallCrashHandlerAt(const std::filesystem::path& hostLog)
{
    const std::string path = hostLog.string();
    if (path.size() < sizeof g_logPath)
        std::memcpy(g_logPath, path.c_str(), path.size() + 1);
    else
        g_logPath[0] = '\0';

    g_utcOffsets.Prepare(time(nullptr));

    // The first backtrace loads the unwinder; do that now, not in the handler.
    void* frame[1];
    backtrace(frame, 1);

    if (!qarn::platform::PrepareThreadSignalStack())
        return 0;

    struct sigaction action{};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        if (sigaction(signal, &action, nullptr) != 0)
            return 0;
    return 1;
}

int InstallCrashHandler()
{
    const auto log = qarn::platform::Volumes::Instance().ResolvePath(kCrashLogPath);
    return InstallCrashHandlerAt(log.value_or(std::filesystem::path()));
}
