/*
 * Carries messages between two processes over a local socket. SendHandOff writes one line and
 * waits for one reply; on the listening side Accept checks the peer's user, Serve parses the line
 * and calls the handler, and Reply sends the result and closes, so a connection serves one
 * message. A start time that comes too early waits in m_pendingStart until a timer finds the
 * handler willing. SingleInstance creates the server only in the first role.
 */
#include "Viewer/shell/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include <unistd.h>

namespace qarn::shell {
namespace {

constexpr int kIdleConnectionMs = 5000;
constexpr uint32_t kRetryPauseMs = 50;
constexpr int kReplyWaitMs = 5000;
constexpr int kPendingCheckMs = 100;

void Reply(QLocalSocket* socket, int64_t result)
{
    socket->write(QByteArray::fromStdString(FormatHandOffReply(result)));
    // Qt closes only after the pending bytes are written, so the reply still gets out.
    socket->disconnectFromServer();
}

} // namespace

InstanceServer::InstanceServer(HandOffHandler& handler, long ownerUid)
    : m_handler(handler), m_ownerUid(ownerUid >= 0 ? ownerUid : static_cast<long>(::getuid())),
      m_server(new QLocalServer(this))
{
    // The access option must be set before listen() to take effect.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::Accept);
    m_pendingTimer = new QTimer(this);
    m_pendingTimer->setInterval(kPendingCheckMs);
    connect(m_pendingTimer, &QTimer::timeout, this, [this] {
        if (!m_pendingStart || !m_handler.AcceptsStart())
            return;
        m_pendingTimer->stop();
        // Copied and cleared before Handle, which may run an event loop: a start stored meanwhile
        // would be lost if the reset came afterwards.
        const HandOffMessage start = *m_pendingStart;
        m_pendingStart.reset();
        m_handler.Handle(start);
    });
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const std::filesystem::path& socketPath, std::string* error)
{
    const QString path = QString::fromStdString(socketPath.string());
    QLocalServer::removeServer(path);
    if (m_server->listen(path))
        return true;
    if (error != nullptr)
        *error = socketPath.string() + ": " + m_server->errorString().toStdString();
    return false;
}

void InstanceServer::Accept()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // A connection outlives the line it serves: the handler may run a
        // dialog's loop, in which the peer may close; the connection goes
        // once the handler returned.
        connect(socket, &QLocalSocket::disconnected, socket, [socket] {
            if (!socket->property("busy").toBool())
                socket->deleteLater();
        });
        if (PeerUserId(static_cast<int>(socket->socketDescriptor())) != m_ownerUid) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The idle limit does not end a connection whose line is served.
        QTimer::singleShot(kIdleConnectionMs, socket, [socket] {
            if (!socket->property("busy").toBool())
                socket->abort();
        });
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] { Serve(socket); });
    }
}

void InstanceServer::Serve(QLocalSocket* socket)
{
    // readyRead can fire again, even while the handler runs, but a line is acted on once.
    if (socket->property("served").toBool())
        return;
    // Peeking leaves a partial line in the buffer, so the next call sees it from its start. The
    // extra byte leaves room for the newline after a line of full length.
    const qint64 end = socket->peek(kMaxHandOffLine + 1).indexOf('\n');
    if (end < 0) {
        if (socket->bytesAvailable() > static_cast<qint64>(kMaxHandOffLine)) {
            socket->setProperty("served", true);
            Reply(socket, 0); // over-long line
        }
        return;
    }
    socket->setProperty("served", true);
    // With the newline at index 12, 13 bytes are read and 12 are parsed.
    const QByteArray line = socket->read(end + 1).chopped(1);
    const auto message = ParseHandOffLine(std::string_view(line.constData(), static_cast<size_t>(line.size())));
    if (message && !message->message && !m_handler.AcceptsStart()) {
        // A start time that comes while the view is not up (its own start
        // may wait on a question), or while a command's wait would refuse
        // it, is kept and acted on once the view takes it.
        m_pendingStart = *message;
        m_pendingTimer->start();
        Reply(socket, 1);
        return;
    }
    socket->setProperty("busy", true);
    const int64_t result = message && m_handler.Ready() ? m_handler.Handle(*message) : 0;
    // Cleared before Reply, because the disconnect that follows deletes the socket only when it is
    // not busy.
    socket->setProperty("busy", false);
    if (socket->state() != QLocalSocket::ConnectedState) {
        socket->deleteLater(); // the peer left while the line was served
        return;
    }
    Reply(socket, result);
}

std::optional<int64_t> SendHandOff(const std::filesystem::path& socketPath, const HandOffMessage& message,
                                   platform::Clock& clock, uint32_t retryMs)
{
    const QString path = QString::fromStdString(socketPath.string());
    const uint64_t deadline = clock.TickMs64() + retryMs;
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(kReplyWaitMs))
            break;
        // Checked only after a failed attempt, so even a retryMs of 0 tries once.
        if (clock.TickMs64() >= deadline)
            return std::nullopt;
        clock.Sleep(kRetryPauseMs); // the first instance is still starting
    }
    socket.write(QByteArray::fromStdString(FormatHandOffLine(message)));
    if (!socket.waitForBytesWritten(kReplyWaitMs))
        return std::nullopt;
    QByteArray reply;
    // The wait applies to each chunk, not to the whole reply; a closed connection ends it early.
    while (!reply.contains('\n') && socket.waitForReadyRead(kReplyWaitMs))
        reply += socket.readAll();
    reply += socket.readAll();
    return ParseHandOffReply(std::string_view(reply.constData(), static_cast<size_t>(reply.size())));
}

SingleInstance::SingleInstance(const std::filesystem::path& runtimeFolder, HandOffHandler& handler)
    : m_folder(runtimeFolder), m_lock(runtimeFolder)
{
    m_error = m_lock.Error();
    if (m_lock.Role() != InstanceRole::First)
        return;
    m_server = std::make_unique<InstanceServer>(handler);
    // Listen writes m_error only on failure, so a lock error otherwise stays; the role remains
    // First either way.
    m_server->Listen(SocketPath(), &m_error);
}

bool HandOverStart(const std::filesystem::path& socketPath, const std::optional<HandOffMessage>& start,
                   platform::Clock& clock)
{
    // Any parsed reply counts as answered, even a result of 0.
    return start && SendHandOff(socketPath, *start, clock).has_value();
}

} // namespace qarn::shell
