#pragma once

#include "rules/YakuData.h"
#include "widgets/PalDialog.h"

#include <array>
#include <filesystem>
#include <span>
#include <string>

class CWheelListBox;

// Dialog 139 "役ファイルのインポート": brings the yaku of another yaku file
// into the yaku management dialog's working copy, from an earlier edition's
// yaku file or from any file named like the program's own.
class CImportYakuDlg : public CPalDialog
{
    Q_OBJECT

public:
    static constexpr unsigned kTemplateId = 139;
    static constexpr int kListLabelId = 1562;
    static constexpr int kListId = 1404;
    static constexpr int kBrowseId = 1000;
    static constexpr int kSources = 5;
    // The yaku file's name in an edition's UserData folder.
    static constexpr const char* kYakuFileName = "TvYaku.kyd";
    // The name a browsed file must have, exactly.
    static constexpr const char* kBrowseName = "TvYaku.KYD";

    // The install folder of each earlier edition (empty: not installed).
    using Sources = std::array<std::string, kSources>;

    CImportYakuDlg(const Sources& sources, std::span<YakuSlotRecord> working,
                   std::filesystem::path userDataDir, QWidget* parent = nullptr);

    // The editions whose install folder is known, as bits 0-4.
    static int GetInstalledSources(const Sources& sources);
    // The yaku file of an edition's folder.
    static std::filesystem::path SourceFile(const std::string& folder);
    static QString SourceLabel(int source);

    // Imports the file into the working copy; false (nothing imported, a
    // message shown) when it does not load.
    bool ImportFrom(const std::filesystem::path& path);
    int GetImportedCount() const { return m_nImported; }

public slots:
    void OnOK() override;
    void OnBrowse();

protected:
    bool OnInitDialog() override;

private:
    Sources m_Sources;
    std::span<YakuSlotRecord> m_Working;
    std::filesystem::path m_UserDataDir;
    std::array<std::filesystem::path, kSources> m_Paths;
    CWheelListBox* m_pList;
    int m_nImported = 0;
};
