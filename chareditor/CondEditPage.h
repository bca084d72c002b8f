#pragma once

#include "widgets/PalPropertyPage.h"

// What the pages of the condition editor share: the read-only flag, data
// exchange that can refuse (a number that does not read keeps the page open),
// and whether the user has opened the page: a page never opened gives back
// its values as they were given.
class CCondEditPage : public CPalPropertyPage
{
    Q_OBJECT

public:
    using CPalPropertyPage::CPalPropertyPage;

    bool m_bReadOnly = false;

    // Data exchange: saving false when a value could not be taken (the user was told).
    virtual bool UpdateData(bool save) = 0;
    bool WasShown() const { return m_bShown; }

    bool OnSetActive() override
    {
        m_bShown = true;
        return true;
    }
    bool OnKillActive() override { return UpdateData(true); }

private:
    bool m_bShown = false;
};
