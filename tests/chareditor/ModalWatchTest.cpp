// The watch that answers the next modal window: one that was ended answers
// no window opened after it.

#include "chareditor/ModalWatch.h"

#include <QDialog>

#include <gtest/gtest.h>

TEST(ModalWatch, AnEndedWatchAnswersNoLaterWindow)
{
    // A watch for a window that never opened (a click that opened nothing).
    bool stale = false;
    WhenModal([&](QWidget*) { stale = true; });
    EXPECT_EQ(EndModalWatches(), 1);
    EXPECT_EQ(EndModalWatches(), 0) << "it was ended once";

    bool answered = false;
    WhenModal(
        [&](QWidget* modal)
        {
            answered = true;
            static_cast<QDialog*>(modal)->reject();
        });
    QDialog later;
    later.exec();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(stale) << "the ended watch answered a later window";
    EXPECT_EQ(EndModalWatches(), 0) << "a watch that answered is no longer waiting";
}
