#include "shell/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace
{
constexpr int kAnswerMs = 2000;
constexpr char kRaise[] = "raise\n";

QString DefaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}
} // namespace

CSingleInstance::CSingleInstance(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnConnection);
}

CSingleInstance::~CSingleInstance() { Release(); }

CSingleInstance::Result CSingleInstance::Acquire(const QString& folder, const QString& name)
{
    const QString dir = folder.isEmpty() ? DefaultFolder() : folder;
    // The names carry the user id: the temporary folder may be shared.
    const QString base = dir + QLatin1Char('/') + name + QLatin1Char('-') + QString::number(::getuid());
    auto lock = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    // A lock is stale only when its owner has gone.
    lock->setStaleLockTime(0);
    const QString socketName = base + QStringLiteral(".sock");
    if (lock->tryLock(0))
    {
        m_pLock = std::move(lock);
        QLocalServer::removeServer(socketName);
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        m_server.listen(socketName);
        return Result::First;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return Result::First; // the lock cannot be made: the program starts anyway
    QLocalSocket socket;
    socket.connectToServer(socketName);
    if (!socket.waitForConnected(kAnswerMs))
        return Result::NoAnswer;
    socket.write(kRaise, sizeof kRaise - 1);
    if (!socket.waitForBytesWritten(kAnswerMs))
        return Result::NoAnswer;
    socket.disconnectFromServer();
    return Result::Raised;
}

void CSingleInstance::Release()
{
    m_server.close();
    if (m_pLock)
    {
        m_pLock->unlock();
        m_pLock.reset();
    }
}

void CSingleInstance::OnConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection())
    {
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket]
                {
                    if (socket->readAll().contains("raise"))
                        emit RaiseRequested();
                });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0 && socket->readAll().contains("raise"))
            emit RaiseRequested();
    }
}
