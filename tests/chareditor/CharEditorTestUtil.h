#pragma once

#include "chareditor/EditorMessages.h"
#include "chareditor/ModalWatch.h"

#include <QString>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

class QWidget;

// Records the editors' message boxes and answers them from a queue (IDOK once it is empty). It installs
// itself for its lifetime.
class CMessageRecorder : public CEditorMessages
{
public:
    CMessageRecorder();
    ~CMessageRecorder() override;
    int MessageBox(QWidget* parent, int id, const QString& text, editormsg::Buttons buttons,
                   editormsg::Icon icon) override;

    std::vector<QString> m_Texts;
    std::deque<int> m_Answers;
};

// Writes a picture of a window into the gallery of the tests.
void SaveShot(QWidget* window, const QString& name);
