/*
 * Decides which voice sets fit a character and gives each listed set a text of its own. AddName
 * builds the texts as entries arrive and may rewrite earlier ones, so list texts are to be fetched
 * after the last addition. ListTexts makes the sorted order that FindVoice's positions refer to.
 */
#include "chareditor/VoiceList.h"

#include "characters/PdatDoc.h"
#include "characters/SerifuDoc.h"

#include <algorithm>

bool CVoiceList::Matches(const CSerifuSet& set, int age, int sex)
{
    const auto inRange = [&](int a) { return set.MinAge <= a && a <= set.MaxAge; };
    // With an age and a sex both must fit; with an age alone the range or a set of sex 2 is
    // enough. With a sex alone, the set's sex has to agree or its range has to include -1.
    if (age != -1)
        return sex == 2 ? inRange(age) || set.Sex == 2 : inRange(age) && set.Sex == sex;
    return sex == 2 ? false : inRange(-1) || set.Sex == sex;
}

void CVoiceList::AddName(const std::string& title, const std::string& name, bool disc)
{
    const std::string upperTitle = UpperAscii(title);
    for (const Entry& entry : m_Entries)
    {
        if (UpperAscii(entry.title) == upperTitle)
            return;
    }
    Entry added{title, name, name, false, disc};
    bool shared = false;
    for (Entry& entry : m_Entries)
    {
        if (entry.name != name)
            continue;
        shared = true;
        // Adding A01 and then B02, both named X, turns the first text into "X(A01)" and makes the
        // second "X(B02)". The flag keeps a third X from suffixing them again.
        if (!entry.suffixed)
        {
            entry.text += "(" + entry.title + ")";
            entry.suffixed = true;
        }
    }
    if (shared)
    {
        const std::string base = name + "(" + title + ")";
        added.text = base;
        added.suffixed = true;
        // A text that is listed already gets "-1", "-2", … until it is new.
        for (int n = 1;; ++n)
        {
            const bool taken = std::any_of(m_Entries.begin(), m_Entries.end(),
                                           [&](const Entry& entry) { return entry.text == added.text; });
            if (!taken)
                break;
            added.text = base + "-" + std::to_string(n);
        }
    }
    m_Entries.push_back(std::move(added));
}

std::vector<std::string> CVoiceList::ListTexts() const
{
    std::vector<std::string> texts;
    for (const Entry& entry : m_Entries)
        texts.push_back(entry.text);
    // The list keeps its texts sorted; "(なし)" stands first.
    std::sort(texts.begin(), texts.end());
    texts.insert(texts.begin(), kNone);
    return texts;
}

int CVoiceList::FindVoice(const std::string& name) const
{
    if (name.empty())
        return -1;
    for (const Entry& entry : m_Entries)
    {
        if (entry.title != name)
            continue;
        const std::vector<std::string> texts = ListTexts();
        // Skipping position 0 keeps an entry from being taken for "(なし)".
        const auto at = std::find(texts.begin() + 1, texts.end(), entry.text);
        return at == texts.end() ? -1 : static_cast<int>(at - texts.begin());
    }
    return -1;
}

const CVoiceList::Entry* CVoiceList::FindText(const std::string& text) const
{
    for (const Entry& entry : m_Entries)
    {
        if (entry.text == text)
            return &entry;
    }
    return nullptr;
}
