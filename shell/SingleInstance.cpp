#include "shell/SingleInstance.h"

#include "records/DataFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int kAnswerMs = 2000;
constexpr char kRaise[] = "raise\n";

QString DefaultSocketFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QString LockFileOf(const QString& folder)
{
    return QDir(folder).filePath(QString::fromLatin1(CSingleInstance::kLockFileName));
}

// A socket of this user's: a note in a shared folder cannot point the
// second start at someone else's socket.
bool IsOwnSocket(const QString& path)
{
    struct stat st
    {
    };
    const QByteArray native = QFile::encodeName(path);
    return ::lstat(native.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}
// Why a lock file could not be taken, in the user's words.
QString LockFaultText(const QString& lockFile, int errorNumber)
{
    const QByteArray native = QFile::encodeName(lockFile);
    const QString name = QString::fromLatin1(CSingleInstance::kLockFileName);
    struct stat st
    {
    };
    if (::lstat(native.constData(), &st) == 0)
    {
        if (S_ISDIR(st.st_mode))
            return QString::fromUtf8("%1 がフォルダーになっています").arg(name);
        if (S_ISLNK(st.st_mode))
        {
            struct stat target
            {
            };
            return ::stat(native.constData(), &target) == 0
                       ? QString::fromUtf8("%1 がシンボリックリンクになっています").arg(name)
                       : QString::fromUtf8("%1 がリンク先のないシンボリックリンクになっています").arg(name);
        }
        if (!S_ISREG(st.st_mode))
            return QString::fromUtf8("%1 が通常のファイルではありません").arg(name);
    }
    return QString::fromUtf8("%1 を作れません: %2")
        .arg(name, QString::fromStdString(DescribeFileError(errorNumber)));
}
} // namespace

QString UnsureLockText(const QString& folder, const QString& fault)
{
    // The lines are broken where the sentences pause: a message box that
    // wrapped the long ones itself would break them anywhere, down to a
    // last line of one character and its "。".
    return QString::fromUtf8("フォルダー［ %1 ］を、\n"
                             "ほかの Tilvar が使っていないかを確かめられません\n"
                             "（%2）。\n\n"
                             "同じフォルダーで二つ同時に動くと、\n"
                             "中断したゲームや成績を互いに書き換えてしまうため、\n"
                             "起動しません。\n\n"
                             "フォルダーとその中の %3 を確かめてから、\n"
                             "もう一度起動してください。")
        .arg(QDir::toNativeSeparators(folder), fault, QString::fromLatin1(CSingleInstance::kLockFileName));
}

CSingleInstance::CSingleInstance(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, &CSingleInstance::OnConnection);
}

CSingleInstance::~CSingleInstance() { Release(); }

CSingleInstance::Result CSingleInstance::Acquire(const QStringList& folders, const QString& socketFolder,
                                                 const QString& display, const QString& name)
{
    Release();
    m_busyFolder.clear();
    m_lockFault.clear();
    for (const QString& folder : folders)
    {
        auto lock = std::make_unique<platform::CFileLock>();
        switch (lock->TryLock(QFile::encodeName(LockFileOf(folder)).toStdString()))
        {
        case platform::CFileLock::Result::Held:
            m_locks.push_back(std::move(lock));
            break;
        case platform::CFileLock::Result::Busy:
            Release();
            m_busyFolder = folder;
            return AskToRaise(LockFileOf(folder), display);
        case platform::CFileLock::Result::Failed:
            // Without the lock nothing tells whether another program runs
            // on the folder: two would replace each other's files (a
            // suspended game, the records), so the start stops here.
            Release();
            m_busyFolder = folder;
            m_lockFault = LockFaultText(LockFileOf(folder), lock->ErrorNumber());
            return Result::Unsure;
        }
    }
    if (m_locks.empty())
        return Result::First;
    // The socket's name follows the first folder, so programs on other data
    // folders listen beside this one; holding the folder's lock, no other
    // program can be listening on it.
    const QByteArray key = QCryptographicHash::hash(folders.front().toUtf8(), QCryptographicHash::Sha256);
    const QString socketName =
        QDir(socketFolder.isEmpty() ? DefaultSocketFolder() : socketFolder)
            .filePath(name + QLatin1Char('-') + QString::number(::getuid()) + QLatin1Char('-') +
                      QString::fromLatin1(key.toHex().left(12)) + QStringLiteral(".sock"));
    QLocalServer::removeServer(socketName);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(socketName))
    {
        const std::string note = (socketName + QLatin1Char('\n') + display + QLatin1Char('\n')).toStdString();
        for (const auto& lock : m_locks)
            lock->WriteNote(note);
    }
    return Result::First;
}

CSingleInstance::Result CSingleInstance::AskToRaise(const QString& lockFile, const QString& display) const
{
    const std::optional<std::string> note =
        platform::CFileLock::ReadNote(QFile::encodeName(lockFile).toStdString());
    if (!note)
        return Result::NoAnswer;
    const QStringList lines = QString::fromStdString(*note).split(QLatin1Char('\n'));
    // A program on another display would come forward where this user
    // cannot see it.
    if (lines.size() < 2 || lines[1] != display || !IsOwnSocket(lines[0]))
        return Result::NoAnswer;
    QLocalSocket socket;
    socket.connectToServer(lines[0]);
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
    m_locks.clear();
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
