#pragma once

#include "editors/rules/EditorPrompts.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <filesystem>
#include <functional>

class QWidget;

// Stands in for the user in the editors' tests: records every message and
// answers from a queue (IDOK when empty); modal dialogs are answered by a
// handler or cancelled.
class CPromptScript
{
public:
    CPromptScript();
    ~CPromptScript();

    QStringList m_Messages;
    std::deque<int> m_Answers;
    std::function<int(QDialog&)> m_Modal;
    std::function<QString(const QString&, bool)> m_File;
};

// A temporary folder, removed at the end.
struct CTempFolder
{
    CTempFolder();
    ~CTempFolder();
    std::filesystem::path m_Path;
};

// Writes a picture of the widget into the test's gallery folder.
void WriteShot(QWidget* widget, const QString& name);
