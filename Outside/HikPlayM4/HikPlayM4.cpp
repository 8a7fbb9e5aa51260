// The library's exports: each finds its port and forwards to it. No
// exception leaves an export.

#include "Outside/HikPlayM4/HikPlayM4.h"

#include "Outside/HikPlayM4/PlayPort.h"

#include <array>
#include <memory>

namespace {

// The array is filled once in the constructor and never changed, so Find needs no lock. When the
// table is destroyed, each port's destructor ends and joins its decode thread.
class PortTable {
public:
    PortTable()
    {
        // Each port is told its own index, because it passes that number back as the first
        // argument of its callbacks.
        for (int32_t number = 0; number < HIK_PLAYM4_MAX_PORTS; ++number)
            m_ports[static_cast<size_t>(number)] = std::make_unique<hikplay::PlayPort>(number);
    }

    hikplay::PlayPort* Find(int32_t port) const
    {
        // The range is tested before the cast, since a negative number would become a huge index:
        // 0 to 99 find a port, -1 and 100 give null.
        return port >= 0 && port < HIK_PLAYM4_MAX_PORTS ? m_ports[static_cast<size_t>(port)].get() : nullptr;
    }

private:
    std::array<std::unique_ptr<hikplay::PlayPort>, HIK_PLAYM4_MAX_PORTS> m_ports;
};

// Const covers the pointers in the table, not the ports behind them, so Find still hands out ports
// that can be changed.
const PortTable g_ports;

// Runs `call` on the port; a bad port number or any failure gives 0.
template <typename Call>
int32_t OnPort(int32_t port, Call&& call) noexcept
{
    hikplay::PlayPort* target = g_ports.Find(port);
    // There is no port to keep an error in; Hik_PlayM4_GetLastError answers HIK_PLAYM4_PARA_ERROR
    // by itself for such a number.
    if (!target)
        return 0;
    try {
        return call(*target) ? 1 : 0;
    } catch (...) {
        // Whatever was thrown, such as a failed allocation while the source buffer grows, is
        // reported under this one code. Fail only stores a number, so it cannot throw out of this
        // noexcept function.
        target->Fail(HIK_PLAYM4_DEC_ERROR);
        return 0;
    }
}

} // namespace

extern "C" {

int32_t Hik_PlayM4_SetStreamOpenMode(int32_t port, uint32_t mode)
{
    return OnPort(port, [&](hikplay::PlayPort& p) { return p.SetStreamOpenMode(mode); });
}

int32_t Hik_PlayM4_SetSourceBufCallBack(int32_t port, uint32_t threshold, HikSourceBufCallBack callback, void* user,
                                        void*)
{
    return OnPort(port, [&](hikplay::PlayPort& p) { return p.SetSourceBufCallBack(threshold, callback, user); });
}

int32_t Hik_PlayM4_OpenStream(int32_t port, const uint8_t* header, uint32_t headerSize, uint32_t bufferSize)
{
    return OnPort(port, [&](hikplay::PlayPort& p) { return p.OpenStream({ header, headerSize }, bufferSize); });
}

int32_t Hik_PlayM4_SetDecCallBackMend(int32_t port, HikDecCallBackMend callback, void* user)
{
    return OnPort(port, [&](hikplay::PlayPort& p) { return p.SetDecCallBackMend(callback, user); });
}

int32_t Hik_PlayM4_SetDecCallBack(int32_t port, HikDecCallBack callback)
{
    return OnPort(port, [&](hikplay::PlayPort& p) { return p.SetDecCallBack(callback); });
}

int32_t Hik_PlayM4_Play(int32_t port, void*)
{
    return OnPort(port, [](hikplay::PlayPort& p) { return p.Play(); });
}

int32_t Hik_PlayM4_PlaySound(int32_t port)
{
    return OnPort(port, [](hikplay::PlayPort& p) { return p.PlaySound(); });
}

int32_t Hik_PlayM4_InputData(int32_t port, const uint8_t* data, uint32_t size)
{
    return OnPort(port, [&](hikplay::PlayPort& p) { return p.InputData({ data, size }); });
}

uint32_t Hik_PlayM4_GetLastError(int32_t port)
{
    // A successful call does not clear the port's code, so the value tells something only right
    // after a call that returned 0.
    const hikplay::PlayPort* target = g_ports.Find(port);
    return target ? target->LastError() : uint32_t { HIK_PLAYM4_PARA_ERROR };
}

uint32_t Hik_PlayM4_GetFileHeadLength(void)
{
    return HIK_PLAYM4_FILE_HEAD_LENGTH;
}

uint32_t Hik_PlayM4_GetSourceBufferRemain(int32_t port)
{
    hikplay::PlayPort* target = g_ports.Find(port);
    // A bad port number gives 0, which looks the same as an empty buffer.
    return target ? target->SourceBufferRemain() : 0;
}

int32_t Hik_PlayM4_ResetSourceBufFlag(int32_t port)
{
    return OnPort(port, [](hikplay::PlayPort& p) { return p.ResetSourceBufFlag(); });
}

int32_t Hik_PlayM4_ResetSourceBuffer(int32_t port)
{
    return OnPort(port, [](hikplay::PlayPort& p) { return p.ResetSourceBuffer(); });
}

int32_t Hik_PlayM4_Stop(int32_t port)
{
    return OnPort(port, [](hikplay::PlayPort& p) { return p.Stop(); });
}

int32_t Hik_PlayM4_CloseStream(int32_t port)
{
    return OnPort(port, [](hikplay::PlayPort& p) { return p.CloseStream(); });
}

int32_t Hik_PlayM4_RefreshPlay(int32_t port)
{
    return OnPort(port, [](hikplay::PlayPort& p) { return p.RefreshPlay(); });
}

} // extern "C"
