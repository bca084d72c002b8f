/*
 * Lets a test script the editors' prompts, work in a scratch folder and save pictures of widgets.
 * The prompt script's hooks capture this, so the object must stay alive while an editor may still
 * prompt.
 */
#include "tests/editors/rules/EditorTestUtil.h"

#include "widgets/ControlId.h"
#include "tests/widgets/WidgetTestUtil.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <cstdlib>

CPromptScript::CPromptScript()
{
    editorprompt::SetMessageHook(
        [this](const QString& text, editorprompt::Kind)
        {
            m_Messages.append(text);
            if (m_Answers.empty())
                return IDOK;
            const int answer = m_Answers.front();
            m_Answers.pop_front();
            return answer;
        });
    editorprompt::SetModalHook(
        [this](QDialog& dialog)
        {
            if (m_Modal)
                return m_Modal(dialog);
            return static_cast<int>(IDCANCEL);
        });
    editorprompt::SetFileHook([this](const QString& title, bool save)
                              { return m_File ? m_File(title, save) : QString(); });
}

CPromptScript::~CPromptScript()
{
    // Clearing does not restore earlier hooks, so two scripts should not overlap.
    editorprompt::SetMessageHook(nullptr);
    editorprompt::SetModalHook(nullptr);
    editorprompt::SetFileHook(nullptr);
}

CTempFolder::CTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tvedit_XXXXXX").string();
    // mkdtemp fills in the name in place. On failure m_Path stays empty and the destructor removes
    // nothing.
    if (::mkdtemp(pattern.data()))
        m_Path = pattern;
}

CTempFolder::~CTempFolder()
{
    // With an error code, remove_all does not throw file system errors out of the destructor.
    std::error_code ec;
    if (!m_Path.empty())
        std::filesystem::remove_all(m_Path, ec);
}

void WriteShot(QWidget* widget, const QString& name)
{
    QApplication::processEvents();
    widget->grab().toImage().save(GalleryPath(name));
}
