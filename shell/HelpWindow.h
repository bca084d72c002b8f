#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

class QPushButton;
class QTextBrowser;

// The help window: a help folder's page in a browser, with the index and
// back/forward links. As a pop-up it is a small frameless window by the
// pointer that closes at the next click elsewhere.
class CHelpWindow : public QWidget
{
public:
    enum class Kind
    {
        Window,
        Popup,
    };

    CHelpWindow(Kind kind, QWidget* parent = nullptr);

    // Shows page id of the folder, or its index when index is set or the page
    // is missing. Answers whether the page itself was found.
    bool ShowPage(const QString& folder, uint32_t id, bool index);

    Kind GetKind() const { return m_kind; }
    const QString& GetFolder() const { return m_folder; }
    // The page file shown (empty when nothing could be read).
    const QString& GetShownFile() const { return m_shownFile; }
    QTextBrowser* Browser() const { return m_browser; }

    // The index of a folder: its index.html, where each comment
    // "<!-- topics -->" becomes a list of the folder's pages by their titles,
    // in id order; "<!-- topics 300-333 131172 -->" lists only the pages of
    // those ids and ranges.
    static QString IndexHtml(const QString& folder);

    // The back button: the page before, or the index from a first page.
    void GoBack();

    // The window that asked for help (the dialog the person works in): it
    // takes the keys back when the help window closes.
    void SetOpener(QWidget* window) { m_opener = window; }

protected:
    bool event(QEvent* event) override;

private:
    void StayUnblocked();
    void GiveKeysBack();
    void UpdateBack();

    Kind m_kind;
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_back = nullptr;
    // The index is shown (it has no page before it).
    bool m_bIndexShown = false;
    QString m_folder;
    QString m_shownFile;
    // Watches the modal dialog the window is kept unblocked beside.
    QMetaObject::Connection m_modalClosed;
    QPointer<QWidget> m_opener;
};
