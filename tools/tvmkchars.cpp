// tvmkchars: writes computer characters made from the default character into
// a character folder, for a working folder that has no characters of its own.
//
//   tvmkchars FOLDER

#include "characters/PdatDoc.h"

#include <filesystem>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tvmkchars FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    static const char* const kNames[] = {"東風", "南風", "西風", "北風"};
    for (int i = 0; i < 4; ++i)
    {
        const std::filesystem::path file = folder / ("DEFAULT" + std::to_string(i + 1) + "." + CPdatDoc::kComputerExt);
        if (std::filesystem::exists(file))
            continue;
        CPdatDoc doc;
        doc.LoadDefaultChara();
        doc.SetCharaName(kNames[i]);
        doc.SetUserChara(0);
        if (!doc.SaveAs(file.string()))
        {
            std::cerr << "tvmkchars: cannot write " << file.string() << "\n";
            return 1;
        }
    }
    return 0;
}
