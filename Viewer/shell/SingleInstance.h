#pragma once
// The single viewer of a user, over InstanceLock: the first start listens on
// the user-only local socket for hand-off lines and answers each with its
// handler's result; a later start hands its start time (if any) to the first
// and ends. Peers of another user are refused, bad or unknown lines answered
// 0, and nothing is acted on before the handler reports ready: a start time
// that comes earlier is answered 1 and kept (the last one) until it is.

#include "Platform/Clock.h"
#include "Viewer/shell/core/HandOffLine.h"
#include "Viewer/shell/core/InstanceLock.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <optional>

class QLocalServer;
class QTimer;
class QLocalSocket;

namespace qarn::shell {

class HandOffHandler {
public:
    virtual ~HandOffHandler() = default;
    // True once the view can act on messages.
    virtual bool Ready() const = 0;
    // True once a handed-over start time would be acted on rather than
    // refused: a command's short wait refuses go-tos for a moment.
    virtual bool AcceptsStart() const { return Ready(); }
    // The result of one message; 0 for a message it does not know.
    virtual int64_t Handle(const HandOffMessage& message) = 0;
};

class InstanceServer : public QObject {
public:
    // Peers must run as `ownerUid` (the real user id by default).
    explicit InstanceServer(HandOffHandler& handler, long ownerUid = -1);
    ~InstanceServer() override;

    // Listens on `socketPath`; a socket file left there by an earlier
    // instance is removed first, which the caller does only while it holds
    // the instance lock. False (reason in `error`) when listening fails.
    bool Listen(const std::filesystem::path& socketPath, std::string* error = nullptr);

private:
    void Accept();
    void Serve(QLocalSocket* socket);

    HandOffHandler& m_handler;
    long m_ownerUid;
    QLocalServer* m_server;
    // The last start time that came before the handler was ready.
    std::optional<HandOffMessage> m_pendingStart;
    QTimer* m_pendingTimer = nullptr;
};

// Sends one message to the first instance and waits for its reply; the
// connection is retried for `retryMs` while the first instance starts.
// Nothing when no reply came.
std::optional<int64_t> SendHandOff(const std::filesystem::path& socketPath, const HandOffMessage& message,
                                   platform::Clock& clock, uint32_t retryMs = 5000);

// The start-up decision: the lock, and for the first instance its server.
class SingleInstance {
public:
    SingleInstance(const std::filesystem::path& runtimeFolder, HandOffHandler& handler);

    InstanceRole Role() const { return m_lock.Role(); }
    const std::string& Error() const { return m_error; }
    std::filesystem::path SocketPath() const { return m_folder / kInstanceSocketName; }

private:
    std::filesystem::path m_folder;
    InstanceLock m_lock;
    std::unique_ptr<InstanceServer> m_server;
    std::string m_error;
};

// What a start that is not first does: hands the start time over when it has
// one (true when the first instance answered), nothing otherwise.
bool HandOverStart(const std::filesystem::path& socketPath, const std::optional<HandOffMessage>& start,
                   platform::Clock& clock);

} // namespace qarn::shell
