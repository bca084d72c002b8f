#pragma once

#include <QString>

#include <string>

class QMenu;
class QByteArray;
class QMenuBar;
class QObject;

// The program's string table and menus, read from the resources built into
// the program.
namespace tvres
{
// The text of a string-table number; empty when the table has none.
QString LoadString(int id);
std::string LoadStdString(int id);

// Standard command ids of the menus.
constexpr int kIdAppAbout = 57664;
constexpr int kIdAppExit = 57665;
constexpr int kIdHelpFinder = 57667;
constexpr int kIdHelp = 57670;
// The application title.
constexpr int kIdAppTitle = 0xE000;

// The property of a menu action that holds its command id.
inline constexpr const char kCommandProperty[] = "tvCommand";

// Fills a menu bar from menu resource id: its popups in order, each action
// carrying its command id (kCommandProperty). false when there is no such
// menu.
bool LoadMenuBar(int id, QMenuBar& bar);
// Appends to a menu bar, as a popup named title, the first popup of a menu
// given as text in the form of the built-in menus; null (bar unchanged)
// when the text is no such menu.
QMenu* AppendFirstPopup(const QByteArray& text, const QString& title, QMenuBar& bar);
// The command id of an action of a loaded menu; 0 for none.
int CommandOf(const QObject* action);
} // namespace tvres
