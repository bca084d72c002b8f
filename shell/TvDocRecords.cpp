#include "records/DataFolders.h"
#include "ruletools/RecordText.h"
#include "ruletools/YakumanDoc.h"
#include "shell/TvDoc.h"

bool CTvDoc::AppendHostYakumanRecords(const std::vector<YakumanRecordEntry>& entries)
{
    // A history that cannot be read or written loses these lines, never the
    // ones it holds; the game goes on without a message.
    return AppendYakumanRecords(GetYakumanDocPath(GetDataFolders().GetUserDataDir()), entries);
}

void CTvDoc::WriteHostRecordHand(const RecordHand& hand)
{
    // What cannot be written stays unwritten; the game goes on.
    WriteRecordHand(hand, GetRecordTextPath(GetDataFolders().GetUserDataDir()));
}
