/*
 * Fills the box from the front of one fixed key list, so an index means the same key in both
 * modes.
 */
#include "widgets/ChoiceComboBox.h"

#include <array>

namespace
{
const std::array<const char*, 9> kKeys = {"名前", "評価点", "成績", "参加回数", "性別", "年齢", "リーチレベル",
                                          "副露レベル", "警戒度レベル"};
constexpr int kShortCount = 4;
} // namespace

CChoiceComboBox::CChoiceComboBox(QWidget* parent) : QComboBox(parent) {}

void CChoiceComboBox::Refill(int mode)
{
    const int previous = currentIndex();
    clear();
    const int n = mode == 1 ? static_cast<int>(kKeys.size()) : kShortCount;
    for (int i = 0; i < n; ++i)
        addItem(QString::fromUtf8(kKeys[static_cast<std::size_t>(i)]));
    // Going from nine keys to four, index 2 stays and index 6 becomes 0. Adding to an empty combo
    // box selects its first item, so "no selection" must be restored explicitly.
    if (previous >= 0)
        setCurrentIndex(previous < n ? previous : 0);
    else
        setCurrentIndex(-1);
}
