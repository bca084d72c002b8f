#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

// One running program per user: a lock file and a local socket of the same
// name in the user's runtime folder. A second start asks the first to raise
// its window; a held lock whose owner does not answer is reported; a lock
// whose owner is gone is taken over.
class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Result
    {
        First,    // this is the only program (or the lock could not be made)
        Raised,   // another program runs and was asked to come forward
        NoAnswer, // another program holds the lock but does not answer
    };

    static constexpr const char* kName = "Corvandel_Tilvar5";

    explicit CSingleInstance(QObject* parent = nullptr);
    ~CSingleInstance() override;

    // folder: where the lock and the socket live (empty: the runtime folder).
    Result Acquire(const QString& folder = {}, const QString& name = QString::fromLatin1(kName));
    void Release();
    bool HoldsLock() const { return m_pLock != nullptr; }

signals:
    // A second start asked this program to raise its window.
    void RaiseRequested();

private:
    void OnConnection();

    std::unique_ptr<QLockFile> m_pLock;
    QLocalServer m_server;
};
