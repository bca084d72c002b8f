/*
 * Supplies interface texts and menus from files built into the program, and adds single popups
 * from JSON the caller passes in. Texts come from one table that is read on first use and then
 * kept. Both menu loaders leave the items to FillMenu, which stores the command id on the action;
 * CommandOf reads it back from there.
 */
#include "resources/TvResources.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTextStream>

namespace tvres
{
namespace
{
// The table holds one text per line, so line breaks and tabs inside a text are spelled \n and \t.
// Any other backslash stays as it is, including one at the very end.
QString Unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
    {
        if (text[i] == u'\\' && i + 1 < text.size())
        {
            const QChar next = text[i + 1];
            if (next == u'n' || next == u't')
            {
                out += next == u'n' ? u'\n' : u'\t';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

const QHash<int, QString>& Table()
{
    // Built once, on the first call. If the file cannot be opened, the empty table is kept as
    // well, and every later lookup gives an empty string.
    static const QHash<int, QString> table = []
    {
        QHash<int, QString> t;
        QFile file(QStringLiteral(":/tilvar/strings.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return t;
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Utf8);
        while (!in.atEnd())
        {
            const QString line = in.readLine();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const qsizetype tab = line.indexOf(u'\t');
            bool ok = false;
            const int id = line.left(tab).toInt(&ok);
            // The part before the first tab must be a number; a line with no tab (-1) or with a
            // leading one (0) is skipped. Further tabs stay in the text, and for a repeated id the
            // last line wins.
            if (tab > 0 && ok)
                t.insert(id, Unescape(line.mid(tab + 1)));
        }
        return t;
    }();
    return table;
}

void FillMenu(QMenu& menu, const QJsonArray& items)
{
    for (const QJsonValue& value : items)
    {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("separator")).toBool())
        {
            menu.addSeparator();
            continue;
        }
        const QString text = item.value(QStringLiteral("text")).toString();
        if (item.contains(QStringLiteral("items")))
        {
            // The entry that opens a submenu gets no command id; its items are filled by the same
            // function, so menus can nest.
            QMenu* sub = menu.addMenu(text);
            FillMenu(*sub, item.value(QStringLiteral("items")).toArray());
            continue;
        }
        QAction* action = menu.addAction(text);
        // A missing id is stored as 0, the same value CommandOf gives for a null object or one
        // without the property.
        action->setProperty(kCommandProperty, item.value(QStringLiteral("id")).toInt());
        const QString shortcut = item.value(QStringLiteral("shortcut")).toString();
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut));
    }
}
} // namespace

QString LoadString(int id) { return Table().value(id); }

std::string LoadStdString(int id) { return LoadString(id).toStdString(); }

bool LoadMenuBar(int id, QMenuBar& bar)
{
    QFile file(QStringLiteral(":/tilvar/menus/%1.json").arg(id));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (const QJsonValue& value : root.value(QStringLiteral("items")).toArray())
    {
        const QJsonObject popup = value.toObject();
        QMenu* menu = bar.addMenu(popup.value(QStringLiteral("text")).toString());
        FillMenu(*menu, popup.value(QStringLiteral("items")).toArray());
    }
    return true;
}

QMenu* AppendFirstPopup(const QByteArray& text, const QString& title, QMenuBar& bar)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // The checks here and below come before the bar is touched, so a null result means nothing was
    // added.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return nullptr;
    const QJsonArray popups = doc.object().value(QStringLiteral("items")).toArray();
    if (popups.isEmpty() || !popups.first().toObject().value(QStringLiteral("items")).isArray())
        return nullptr;
    // The caller's title is used in place of the popup's own text, and popups after the first are
    // ignored.
    QMenu* menu = bar.addMenu(title);
    FillMenu(*menu, popups.first().toObject().value(QStringLiteral("items")).toArray());
    return menu;
}

int CommandOf(const QObject* action) { return action ? action->property(kCommandProperty).toInt() : 0; }
} // namespace tvres
