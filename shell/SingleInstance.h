#pragma once

#include "platform/FileLock.h"

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One running program per data folder: a lock file in each folder the
// program writes (its data and settings folders), held while it runs and let
// go by the kernel when it ends however it ends. The holder listens on a
// local socket and names it, with its display, in the lock files; a second
// start on the same folders asks it to raise its window when both show on
// one display, and otherwise is told which folder is in use.
class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Result
    {
        First,    // this is the only program
        Raised,   // another program runs here and was asked to come forward
        NoAnswer, // another program holds a folder but cannot be raised here
        Unsure,   // a folder's lock cannot be taken: another program may run
    };

    static constexpr const char* kName = "Corvandel_Tilvar5";
    static constexpr const char* kLockFileName = "tilvar.lock";

    explicit CSingleInstance(QObject* parent = nullptr);
    ~CSingleInstance() override;

    // folders: the folders to hold. socketFolder: where the socket lives
    // (empty: the runtime folder). display: names the display this program
    // shows on; a program on another display is not raised.
    Result Acquire(const QStringList& folders, const QString& socketFolder = {}, const QString& display = {},
                   const QString& name = QString::fromLatin1(kName));
    void Release();
    bool HoldsLock() const { return !m_locks.empty(); }
    // After Raised or NoAnswer: the folder the other program holds; after
    // Unsure: the folder whose lock could not be taken.
    const QString& BusyFolder() const { return m_busyFolder; }
    // After Unsure: why the lock could not be taken.
    const QString& LockFault() const { return m_lockFault; }

signals:
    // A second start asked this program to raise its window.
    void RaiseRequested();

private:
    void OnConnection();
    Result AskToRaise(const QString& lockFile, const QString& display) const;

    std::vector<std::unique_ptr<platform::CFileLock>> m_locks;
    QLocalServer m_server;
    QString m_busyFolder;
    QString m_lockFault;
};

// What the user is told when the lock of a folder cannot be taken.
QString UnsureLockText(const QString& folder, const QString& fault);
