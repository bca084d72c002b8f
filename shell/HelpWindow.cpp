#include "shell/HelpWindow.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Help pages are small; anything larger is not ours.
constexpr qint64 kMaxPageBytes = 1 << 20;

QString ReadPage(const QString& path)
{
    QFile file(path);
    if (file.size() > kMaxPageBytes || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString TitleOf(const QString& html)
{
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = title.match(html);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}
} // namespace

CHelpWindow::CHelpWindow(Kind kind, QWidget* parent)
    : QWidget(parent, kind == Kind::Popup ? Qt::Popup | Qt::FramelessWindowHint : Qt::Window), m_kind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kind == Kind::Popup ? 1 : 0, kind == Kind::Popup ? 1 : 0,
                               kind == Kind::Popup ? 1 : 0, kind == Kind::Popup ? 1 : 0);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(false);
    m_browser->setOpenLinks(true);
    layout->addWidget(m_browser);
    if (kind == Kind::Popup)
    {
        setStyleSheet(
            QStringLiteral("CHelpWindow { background: #7d705c; } QTextBrowser { background: #fffdf4; "
                           "border: none; padding: 6px; }"));
        resize(360, 200);
    }
    else
    {
        setWindowTitle(QStringLiteral("ヘルプ"));
        // Back (to the page before, or the index from the first page), the
        // index and close; Escape closes too.
        auto* buttons = new QHBoxLayout;
        buttons->setContentsMargins(6, 4, 6, 4);
        m_back = new QPushButton(QStringLiteral("戻る"), this);
        auto* contents = new QPushButton(QStringLiteral("目次"), this);
        auto* close = new QPushButton(QStringLiteral("閉じる"), this);
        buttons->addWidget(m_back);
        buttons->addWidget(contents);
        buttons->addStretch(1);
        buttons->addWidget(close);
        layout->insertLayout(0, buttons);
        connect(m_back, &QPushButton::clicked, this, &CHelpWindow::GoBack);
        connect(contents, &QPushButton::clicked, this, [this] { ShowPage(m_folder, 0, true); });
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        connect(m_browser, &QTextBrowser::sourceChanged, this,
                [this](const QUrl& url)
                {
                    m_bIndexShown = url.isEmpty();
                    UpdateBack();
                });
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
        resize(640, 520);
    }
}

bool CHelpWindow::event(QEvent* event)
{
    // Read before the event is handled: a deferred delete ends this object.
    const bool follow =
        m_kind == Kind::Window && (event->type() == QEvent::Show || event->type() == QEvent::WindowBlocked);
    if (m_kind == Kind::Window && event->type() == QEvent::Hide)
        GiveKeysBack();
    const bool handled = QWidget::event(event);
    // A dialog running modally blocks every other window of the program, and
    // help is asked for from dialogs: the help window must still be read,
    // scrolled, followed and closed beside the dialog. Qt never blocks the
    // transient children of a modal window, so the help window becomes one
    // of the dialog in front when it is shown, and of each modal dialog that
    // would block it later.
    if (follow)
        StayUnblocked();
    return handled;
}

void CHelpWindow::StayUnblocked()
{
    QWindow* own = windowHandle();
    QWindow* modal = QGuiApplication::modalWindow();
    // A dialog opened from the help window itself stays its child: no loop of parents.
    if (own == nullptr || modal == own ||
        (modal != nullptr && own->isAncestorOf(modal, QWindow::IncludeTransients)))
        return;
    // Without a dialog in front the window stands on its own, as before any
    // dialog asked for it.
    if (own->transientParent() == modal)
        return;
    own->setTransientParent(modal);
    // When that dialog closes, the dialog under it (if any) is in front: the
    // help window follows it once the closed one has left Qt's modal list.
    disconnect(m_modalClosed);
    if (modal != nullptr)
        m_modalClosed = connect(
            modal, &QWindow::visibleChanged, this,
            [this](bool visible)
            {
                if (!visible)
                    StayUnblocked();
            },
            Qt::QueuedConnection);
}

void CHelpWindow::GiveKeysBack()
{
    // Without a window manager nobody hands the keyboard on when the window
    // that has it goes: the dialog that asked for help would sit there deaf
    // to Enter until clicked. The dialog running modally in front takes them
    // when there is one, else the window help was asked from. A window the
    // person went to meanwhile keeps them.
    const QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != this)
        return;
    QWidget* back = QApplication::activeModalWidget();
    if (back == nullptr && m_opener != nullptr && m_opener->isVisible())
        back = m_opener->window();
    if (back != nullptr && back != this)
        back->activateWindow();
}

void CHelpWindow::GoBack()
{
    if (m_browser->isBackwardAvailable())
        m_browser->backward();
    else if (!m_bIndexShown)
        ShowPage(m_folder, 0, true);
    UpdateBack();
}

void CHelpWindow::UpdateBack()
{
    if (m_back != nullptr)
        m_back->setEnabled(m_browser->isBackwardAvailable() || !m_bIndexShown);
}

QString CHelpWindow::IndexHtml(const QString& folder)
{
    QString html = ReadPage(folder + QStringLiteral("/index.html"));
    static const QRegularExpression marker(QStringLiteral("<!-- topics((?: [0-9]+(?:-[0-9]+)?)*) -->"));
    if (!html.contains(marker))
        return html;
    // Pages named by their decimal id, in id order.
    std::vector<std::pair<uint32_t, QString>> pages;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.html")}, QDir::Files);
    for (const QString& name : files)
    {
        bool ok = false;
        const uint32_t id = name.chopped(5).toUInt(&ok);
        if (!ok)
            continue;
        const QString title = TitleOf(ReadPage(folder + QLatin1Char('/') + name));
        pages.emplace_back(id, title.isEmpty() ? name : title);
    }
    std::sort(pages.begin(), pages.end());
    // Each marker becomes a list of the pages whose ids it names (ids and
    // ranges "first-last"), or of every page when it names none.
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = marker.globalMatch(html); it.hasNext();)
    {
        const QRegularExpressionMatch m = it.next();
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
        for (const QString& token : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        {
            const QStringList ends = token.split(QLatin1Char('-'));
            ranges.emplace_back(ends.first().toUInt(), ends.last().toUInt());
        }
        QString list = QStringLiteral("<ul>\n");
        for (const auto& [id, title] : pages)
            if (ranges.empty() ||
                std::any_of(ranges.begin(), ranges.end(),
                            [id](const auto& r) { return id >= r.first && id <= r.second; }))
                list += QStringLiteral("<li><a href=\"%1.html\">%2</a></li>\n")
                            .arg(id)
                            .arg(title.toHtmlEscaped());
        list += QStringLiteral("</ul>");
        out += html.mid(from, m.capturedStart() - from) + list;
        from = m.capturedEnd();
    }
    return out + html.mid(from);
}

bool CHelpWindow::ShowPage(const QString& folder, uint32_t id, bool index)
{
    m_folder = folder;
    m_browser->setSearchPaths({folder});
    const QString page = folder + QStringLiteral("/%1.html").arg(id);
    const bool found = !index && QFile::exists(page);
    if (found)
    {
        m_shownFile = page;
        m_browser->setSource(QUrl::fromLocalFile(page));
    }
    else
    {
        m_shownFile = folder + QStringLiteral("/index.html");
        m_browser->clearHistory();
        m_browser->setHtml(IndexHtml(folder));
    }
    m_bIndexShown = !found;
    UpdateBack();
    if (m_kind == Kind::Popup)
    {
        // Fit the pop-up to its text, up to a readable width. The text is
        // measured on a copy: the browser itself lays out at the width of a
        // viewport that is not sized before the pop-up first shows.
        const std::unique_ptr<QTextDocument> measure(m_browser->document()->clone());
        measure->setTextWidth(340);
        const int h = static_cast<int>(measure->size().height()) + 16;
        resize(360, std::clamp(h, 60, 420));
    }
    return found;
}
