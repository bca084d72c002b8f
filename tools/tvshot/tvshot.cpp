// tvshot: writes PNG pictures of the program's screens into a folder.
//
//   tvshot [--out FOLDER] [SET...]
//
// The program runs offscreen in a working folder of its own with four
// computer characters; each set of shots drives it to its screens.

#include "characters/PdatDoc.h"
#include "chareditor/ModalWatch.h"
#include "records/DataFolders.h"
#include "shell/TvApp.h"
#include "shell/TvDoc.h"
#include "tools/tvshot/ShotContext.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

// Qt's sound service keeps its PulseAudio context until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }

namespace
{
// The folder for the run, FOLDER/tvshot-run beside the pictures, removed at
// the end. Its name is fixed, so that the pictures that show where the
// characters lie show the same path on every run; one that a killed run left
// is cleared first.
struct RunFolder
{
    std::filesystem::path root;
    explicit RunFolder(const std::filesystem::path& out)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        const fs::path folder = (fs::absolute(out, ec) / "tvshot-run").lexically_normal();
        if (ec || fs::is_symlink(fs::symlink_status(folder, ec)))
            return;
        fs::remove_all(folder, ec);
        if (ec || !fs::create_directories(folder, ec))
            return;
        // Private, as the runtime folder the program takes it for must be.
        fs::permissions(folder, fs::perms::owner_all, ec);
        if (!ec)
            root = folder;
    }
    ~RunFolder()
    {
        std::error_code ec;
        if (!root.empty())
            std::filesystem::remove_all(root, ec);
    }
};

bool WriteCharacters()
{
    static const char* const kNames[] = {"東風", "南風", "西風", "北風"};
    for (int i = 0; i < 4; ++i)
    {
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(kNames[i]);
        doc.SetUserChara(0);
        if (!doc.SaveAs(GetDataFolders().GetUserDataDir() + "SHOT000" + std::to_string(i + 1) + "." +
                        CPdatDoc::kComputerExt))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path out = "shots";
    std::vector<std::string> wanted;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--help")
        {
            std::cout << "usage: tvshot [--out FOLDER] [SET...]\n";
            return 0;
        }
        else
            wanted.push_back(arg);
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    RunFolder run(out);
    if (run.root.empty())
    {
        std::cerr << "tvshot: cannot make the working folder " << (out / "tvshot-run").string() << "\n";
        return 1;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("TILVAR_HOME", (run.root / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (run.root / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", run.root.c_str(), 1);
    if (!GetDataFolders().CheckFolders() || !WriteCharacters())
    {
        std::cerr << "tvshot: cannot set up the working folder\n";
        return 1;
    }

    int qtArgc = 1;
    CTvApp app(qtArgc, argv);
    CShotContext context(app, out);
    // Tests shorten the time a window may wait for an answer no set gives.
    if (const char* limit = std::getenv("TVSHOT_UNANSWERED_MS"); limit && std::atoi(limit) > 0)
        context.SetUnansweredLimit(std::atoi(limit));
    if (!app.InitInstance())
    {
        std::cerr << "tvshot: the program did not start\n";
        return app.ExitInstance(1);
    }
    // Every idle step is the shots' own, on their clock: the program's idle
    // loop would step a game left running by an earlier set whenever a set
    // lets the events run (a dialog's layout, a folder read), as often as
    // the machine's speed allows, and what the game times by its clock (the
    // faces' blinks) would move with it.
    app.StopIdleLoop();
    // The document loads the dialogs' button glyphs on its first idle steps;
    // a set that shows dialogs straight away needs them.
    context.RunUntil([&] { return app.GetButtonGraphic() != nullptr; }, "the start-up");
    AnswerSetupDialogs(context);
    context.UseDefaultModalRunner();
    std::vector<ShotSet> sets = MenuShots();
    for (ShotSet& set : PanelShots())
        sets.push_back(std::move(set));
    for (ShotSet& set : TableShots())
        sets.push_back(std::move(set));
    for (ShotSet& set : EditorShots())
        sets.push_back(std::move(set));
    for (ShotSet& set : ToolShots())
        sets.push_back(std::move(set));
    for (ShotSet& set : CharEditorShots())
        sets.push_back(std::move(set));
    for (ShotSet& set : SetupShots())
        sets.push_back(std::move(set));
    for (ShotSet& set : InGameShots())
        sets.push_back(std::move(set));
    for (ShotSet& set : NetShots())
        sets.push_back(std::move(set));
    for (ShotSet& set : ParlourShots())
        sets.push_back(std::move(set));
    for (ShotSet& set : ResultShots())
        sets.push_back(std::move(set));
    for (ShotSet& set : AssistantShots())
        sets.push_back(std::move(set));
    for (const ShotSet& set : sets)
    {
        if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), set.name) == wanted.end())
            continue;
        context.BeginSet(set.name);
        set.run(context);
        // A dialog a set waited for that never showed: its answer ends with
        // the set rather than answer a later set's dialog.
        if (const int waiting = EndModalWatches())
            context.Fail(std::to_string(waiting) + " dialog(s) it waited for did not show");
    }
    app.ExitInstance(0);
    std::cout << context.GetWritten() << " pictures written to " << out.string() << "\n";
    if (context.GetFailures().empty())
        return 0;
    std::cerr << "tvshot: " << context.GetFailures().size() << " failures:\n";
    for (const std::string& failure : context.GetFailures())
        std::cerr << "  " << failure << "\n";
    return 1;
}
