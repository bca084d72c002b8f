/*
 * Answers the editors' message boxes without a user and keeps their texts for checking; it also
 * saves pictures of windows.
 */
#include "tests/chareditor/CharEditorTestUtil.h"

#include "widgets/ControlId.h"

#include <QApplication>
#include <QWidget>

#include "tests/widgets/WidgetTestUtil.h"

CMessageRecorder::CMessageRecorder() { SetEditorMessages(this); }

// Leaves no handler installed, so an outer recorder would stop recording once an inner one ends.
CMessageRecorder::~CMessageRecorder() { SetEditorMessages(nullptr); }

int CMessageRecorder::MessageBox(QWidget*, int, const QString& text, editormsg::Buttons, editormsg::Icon)
{
    m_Texts.push_back(text);
    if (m_Answers.empty())
        return IDOK;
    const int answer = m_Answers.front();
    m_Answers.pop_front();
    return answer;
}

void SaveShot(QWidget* window, const QString& name) { window->grab().save(GalleryPath(name)); }
