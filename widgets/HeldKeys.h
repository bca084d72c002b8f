#pragma once

#include <QObject>

#include <set>

// Which keys are held down now, the way the asynchronous key state tells
// it: an application-wide event filter notes every key press and release
// that reaches any window of the program. The timed dialogs use it to tell
// a key that was already down when they opened (the one that closed the
// previous dialog) from a fresh press.
class CHeldKeys : public QObject
{
    Q_OBJECT

public:
    // The tracker of the application, installed on first use; null without
    // an application object.
    static CHeldKeys* Instance();
    // Whether the key (a Qt::Key) is down now.
    static bool IsDown(int key);
    // Enter (either one) or Space is down now.
    static bool IsEnterOrSpaceDown();

    // Tests press and release keys by hand; a focus loss forgets them all.
    void SetDown(int key, bool down);
    void ReleaseAll() { m_Down.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CHeldKeys(QObject* parent);

    std::set<int> m_Down;
};

// What a timed dialog keeps of Enter and Space at its opening: a key that was
// down then (the one that closed the previous dialog) does not work the dialog
// while it stays down; its release ends the hold, which is asked afresh each
// time, so that a click that shows the keys were let go works at once.
class CKeyHold
{
public:
    void Start();
    // Ends the hold once the keys are up; the dialogs' timers call it, so a
    // key pressed again later is a fresh press.
    void NoteRelease() const;
    bool Held() const;

private:
    // Once ended, a hold stays ended.
    mutable bool m_bHeld = false;
};
