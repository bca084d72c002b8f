// tvhelp: writes the help pages of the menu commands and of the dialogs.
//
//   tvhelp HELP_SOURCE_DIR OUT_DIR
//
// reads the tables HELP_SOURCE_DIR/commands.tsv and dialogs.tsv (one topic a
// line: id, title, text, links; see the tables' heads) and writes
// OUT_DIR/<65536 + command id>.html and OUT_DIR/<131072 + dialog id>.html in
// the style of the hand-written pages. Every link must name a row of the
// tables or a page of a help folder, and no page may name the program.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Ids reach at most 65535, so commands take pages 65537 to 131071 and dialogs 131073 to 196607.
// The ranges cannot meet, and both tables can share one map.
constexpr uint32_t kCommandBase = 0x10000;
constexpr uint32_t kDialogBase = 0x20000;

// One row of a table after its checks. Title and paragraphs are plain text and are escaped only
// when the page is built.
struct Topic
{
    uint32_t page = 0;
    std::string title;
    std::vector<std::string> paragraphs;
    std::vector<std::string> links;
    std::string where; // file:line, for messages
};

// Empty fields are kept: a separator at the end adds an empty last field, and an empty string
// gives one empty field. ReadTable counts on this when it asks for exactly four fields.
std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t at = s.find(sep); at != std::string::npos; at = s.find(sep, from))
    {
        out.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    out.push_back(s.substr(from));
    return out;
}

std::optional<uint32_t> ParseId(const std::string& s)
{
    // Allowing only digits, and at most five, means std::stoul can neither throw nor overflow. A
    // value such as 70000 passes here and is refused by the range check below.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const uint32_t id = static_cast<uint32_t>(std::stoul(s));
    if (id == 0 || id > 0xFFFF)
        return std::nullopt;
    return id;
}

// Works character by character, so the ampersand of an entity just added is not escaped again.
// Quotes are left alone, which suits text between tags but not attribute values.
std::string Escape(const std::string& s)
{
    std::string out;
    for (const char c : s)
    {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

bool NamesTheProgram(const std::string& s)
{
    std::string lower = s;
    // Only ASCII capitals are lowered; the bytes of UTF-8 characters lie outside that range and
    // stay whole.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower.find("tilvar") != std::string::npos || s.find("ティルヴァル") != std::string::npos;
}

// Reads one table into topics keyed by their page id; false after a message
// on the first fault.
bool ReadTable(const fs::path& path, uint32_t base, std::map<uint32_t, Topic>& topics)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        std::fprintf(stderr, "%s: cannot read\n", path.string().c_str());
        return false;
    }
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the real line of the
    // file.
    for (int number = 1; std::getline(in, line); ++number)
    {
        // The file is read in binary mode, so the '\r' of a CRLF line end is still there and would
        // become part of the links field.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = path.filename().string() + ":" + std::to_string(number);
        const std::vector<std::string> fields = Split(line, '\t');
        // 0 for no valid id (Split gives at least one field).
        const uint32_t id = ParseId(fields[0]).value_or(0);
        const char* fault = nullptr;
        // The field count has to be tested first, because the later tests index fields 1 to 3.
        if (fields.size() != 4)
            fault = "needs four tab-separated fields: id, title, text, links";
        else if (id == 0)
            fault = "the id is not a number from 1 to 65535";
        else if (fields[1].empty() || fields[2].empty())
            fault = "the title or the text is empty";
        else if (fields[3].empty())
            fault = "every page links to at least one other page";
        else if (NamesTheProgram(line))
            fault = "pages do not name the program";
        else if (topics.contains(base + id))
            fault = "the id appears twice";
        if (fault)
        {
            std::fprintf(stderr, "%s: %s\n", where.c_str(), fault);
            return false;
        }
        Topic t;
        t.page = base + id;
        t.title = fields[1];
        // A '|' in the text starts a new paragraph, so "a|b" becomes two.
        t.paragraphs = Split(fields[2], '|');
        std::istringstream links(fields[3]);
        for (std::string link; links >> link;)
            t.links.push_back(link);
        t.where = where;
        topics.emplace(t.page, std::move(t));
    }
    return true;
}

std::string TitleOfPage(const fs::path& page)
{
    // A page that cannot be opened reads as an empty string and so gives an empty title, which
    // Resolve takes as a link to nowhere.
    std::ifstream in(page, std::ios::binary);
    const std::string html{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t open = html.find("<title>");
    const std::size_t close = html.find("</title>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        return {};
    // 7 is the length of the opening tag: with open at 10 and close at 22, the title is the 5
    // characters from 17.
    return html.substr(open + 7, close - open - 7);
}

struct Link
{
    std::string href;
    std::string title; // already HTML
};

// A link token: c<command id>, d<dialog id>, or a page of a help folder:
// p<id> (this folder), g<id>, y<id>, b<id> (the glossary, yaku and beginner
// folders).
std::optional<Link> Resolve(const std::string& token, const std::map<uint32_t, Topic>& topics,
                            const fs::path& helpDir)
{
    // The length test comes first so that both the kind letter and a number part exist.
    const std::optional<uint32_t> id = token.size() > 1 ? ParseId(token.substr(1)) : std::nullopt;
    if (!id)
        return std::nullopt;
    const char kind = token[0];
    if (kind == 'c' || kind == 'd')
    {
        // The kind chooses the base, so c12 looks for page 65536 + 12 = 65548 and d12 for 131084.
        const auto it = topics.find((kind == 'c' ? kCommandBase : kDialogBase) + *id);
        if (it == topics.end())
            return std::nullopt;
        // Titles from the tables are plain text and need escaping; those from TitleOfPage are
        // already HTML and must not be escaped twice.
        return Link{std::to_string(it->first) + ".html", Escape(it->second.title)};
    }
    const std::map<char, const char*> folders = {
        {'p', "tilvar6"}, {'g', "t6gloss"}, {'y', "t6yaku"}, {'b', "t6begin"}};
    const auto folder = folders.find(kind);
    if (folder == folders.end())
        return std::nullopt;
    const std::string file = std::to_string(*id) + ".html";
    const std::string title = TitleOfPage(helpDir / folder->second / file);
    if (title.empty())
        return std::nullopt;
    // A p page is linked by its bare file name, while the other kinds go up one folder first: y5
    // becomes ../t6yaku/5.html.
    return Link{kind == 'p' ? file : std::string("../") + folder->second + "/" + file, title};
}

bool WritePage(const fs::path& path, const std::string& html)
{
    // The page is written under a temporary name beside its target and then renamed, so a failed
    // write does not leave a half-written page under the final name.
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << html;
        // Flushing brings out write errors while they can still be reported; a file that failed to
        // open is caught here too. The block then closes the stream before the rename.
        if (!out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: tvhelp HELP_SOURCE_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path helpDir = argv[1];
    const fs::path outDir = argv[2];
    std::map<uint32_t, Topic> topics;
    // Both tables must be complete before the first page is built, since a command may link to a
    // dialog and the other way round.
    if (!ReadTable(helpDir / "commands.tsv", kCommandBase, topics) ||
        !ReadTable(helpDir / "dialogs.tsv", kDialogBase, topics))
        return 1;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    for (const auto& [page, t] : topics)
    {
        std::string html = "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                           Escape(t.title) + "</title>\n</head>\n<body>\n<h1>" + Escape(t.title) + "</h1>\n";
        for (const std::string& p : t.paragraphs)
            html += "<p>" + Escape(p) + "</p>\n";
        html += "<p class=\"links\">関連：";
        for (std::size_t i = 0; i < t.links.size(); ++i)
        {
            const std::optional<Link> link = Resolve(t.links[i], topics, helpDir);
            // A page may not link to itself. The run stops at the first bad link, and pages
            // written before it remain.
            if (!link || link->href == std::to_string(page) + ".html")
            {
                std::fprintf(stderr, "%s: the link %s leads to no other page\n", t.where.c_str(),
                             t.links[i].c_str());
                return 1;
            }
            // The separator goes before each link but the first. The title is inserted as it is,
            // because Resolve already answers HTML.
            html += (i ? "、" : "") + std::string("<a href=\"") + link->href + "\">" + link->title + "</a>";
        }
        html += "</p>\n</body>\n</html>\n";
        if (!WritePage(outDir / (std::to_string(page) + ".html"), html))
        {
            std::fprintf(stderr, "%s: cannot write\n",
                         (outDir / (std::to_string(page) + ".html")).string().c_str());
            return 1;
        }
    }
    return 0;
}
