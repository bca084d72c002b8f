#pragma once

#include "sound/MciWnd.h"

// The window of the logo video: notes how its play ended, so that the
// screen knows when to leave.
class CLogoVideoWnd : public sound::CMciWnd
{
public:
    static constexpr int kNotifyNone = 0;
    static constexpr int kNotifySuccess = 1;
    static constexpr int kNotifyAborted = 2;
    // A play that failed on the way ends the video as well: waiting for
    // another notification would hold the screen for ever.
    static constexpr int kNotifyFailure = 3;

    using CMciWnd::CMciWnd;

    int m_nNotify = kNotifyNone;

protected:
    int OnNotifySuccess() override
    {
        CMciWnd::OnNotifySuccess();
        m_nNotify = kNotifySuccess;
        return 0;
    }
    int OnNotifyAborted() override
    {
        CMciWnd::OnNotifyAborted();
        m_nNotify = kNotifyAborted;
        return 0;
    }
    int OnNotifyFailure() override
    {
        CMciWnd::OnNotifyFailure();
        m_nNotify = kNotifyFailure;
        return 0;
    }
};
